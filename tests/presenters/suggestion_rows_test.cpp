/*
 * Checks how a Suggestion turns into list rows and how the open or closed state of a group is
 * remembered. rows() takes the suggestion, the expanded flag, the ids of the clean-ups under way
 * and the home folder. One location gives a single row; several give a header, followed by
 * location rows when expanded. Expansion keeps its state by suggestion id, apart from the rows,
 * which are built anew on each call.
 */
#include <QtTest>

#include "app/presenters/suggestion_rows.h"

using namespace marrowfen;
using namespace marrowfen::SuggestionRows;

namespace {

const std::string home = "/home/u";

// Makes a suggestion whose locations are numbered from zero: /home/u/p0/node_modules,
// /home/u/p1/node_modules and so on, all of the same size. A count of 0 leaves the list empty for
// a test to fill.
Suggestion suggestion(std::string id, int locations, int64_t each = 600'000'000) {
    Suggestion s{id, "node_modules", "Reinstall with npm install.", "inventory_2", {}};
    for (int i = 0; i < locations; ++i)
        s.locations.push_back({"/home/u/p" + std::to_string(i) + "/node_modules", each});
    return s;
}

}  // namespace

class SuggestionRowsTest : public QObject {
    Q_OBJECT

private slots:
    void singleLocation() {
        Suggestion downloads{"downloads", "Downloads", "Old installers and archives.", "arrow_circle_down",
                             {{"/home/u/Downloads", 7'000'000'000}}};
        const std::vector<Row> got = rows(downloads, false, {}, home);
        QCOMPARE(got.size(), size_t(1));
        const Row& row = got.front();
        QCOMPARE(row.kind, Kind::single);
        QCOMPARE(row.path, QStringLiteral("/home/u/Downloads"));
        QCOMPARE(row.title, QStringLiteral("Downloads"));
        QCOMPARE(row.subtitle, QStringLiteral("Old installers and archives."));
        QCOMPARE(row.size, int64_t(7'000'000'000));
        QCOMPARE(row.symbol, QStringLiteral("arrow_circle_down"));
        // Two separate flags: a location row inside a group has no chevron column at all.
        QVERIFY(row.hasChevronColumn && row.showsChevron);
        QVERIFY(!row.canTrash);
        QVERIFY(row.buttonTitle.isEmpty());
        QVERIFY(!row.isBusy);
        // Expanding means nothing to a single row.
        QCOMPARE(rows(downloads, true, {}, home), got);
    }

    void trashRow_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("busy");
        QTest::addRow("idle") << "" << false;
        QTest::addRow("emptying") << "trash" << true;
        // Another id in the set must not mark this row as busy.
        QTest::addRow("another clean-up") << "docker" << false;
    }
    void trashRow() {
        QFETCH(QString, running);
        std::set<std::string> ids;
        // An empty string in the table means that nothing is running, so it must not enter the set
        // as an id.
        if (!running.isEmpty()) ids.insert(running.toStdString());
        Suggestion trash{"trash", "Trash", "Deleted files still take space.", "delete",
                         {{"/home/u/.local/share/Trash", 900'000'000}}};
        // A copy, since the vector returned by rows() is gone at the end of this statement and a
        // reference into it would dangle.
        const Row row = rows(trash, false, ids, home).front();
        QCOMPARE(row.buttonTitle, QStringLiteral("Empty"));
        QTEST(row.isBusy, "busy");
        QVERIFY(!row.canTrash);
    }

    void group_data() {
        QTest::addColumn<int>("locations");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("locationRows");
        QTest::addColumn<QString>("header");
        QTest::addRow("3 collapsed") << 3 << false << 0 << "node_modules (3)";
        QTest::addRow("3 expanded") << 3 << true << 3 << "node_modules (3)";
        // 30 is the largest number of location rows a group lists.
        QTest::addRow("30 expanded") << 30 << true << 30 << "node_modules (30)";
        // With 31, one location gets no row, yet the title still counts it.
        QTest::addRow("31 expanded") << 31 << true << 30 << "node_modules (31)";
        QTest::addRow("2 expanded") << 2 << true << 2 << "node_modules (2)";
    }
    void group() {
        QFETCH(int, locations);
        QFETCH(bool, expanded);
        const std::vector<Row> got = rows(suggestion("pattern:node_modules", locations), expanded, {}, home);
        QFETCH(int, locationRows);
        QCOMPARE(int(got.size()), 1 + locationRows);
        const Row& header = got.front();
        QCOMPARE(header.kind, Kind::header);
        QTEST(header.title, "header");
        // The cast comes before the product: 31 times 600'000'000 is 18'600'000'000, too large for
        // a 32-bit int.
        QCOMPARE(header.size, int64_t(locations) * 600'000'000);  // every location, also those not listed
        // The header has no folder of its own, so it borrows the path of the first location.
        QCOMPARE(header.path, QStringLiteral("/home/u/p0/node_modules"));
        QVERIFY(header.showsChevron && !header.canTrash && header.buttonTitle.isEmpty());
        for (int i = 1; i < int(got.size()); ++i) {
            const Row& row = got[size_t(i)];
            QCOMPARE(row.kind, Kind::location);
            // Rows follow the order of the locations, shifted by one for the header: got[1] is
            // ~/p0. The title drops the final node_modules, which the path keeps.
            QCOMPARE(row.title, QStringLiteral("~/p%1").arg(i - 1));
            QCOMPARE(row.path, QStringLiteral("/home/u/p%1/node_modules").arg(i - 1));
            QCOMPARE(row.symbol, QStringLiteral("folder"));
            QVERIFY(row.canTrash);
            QVERIFY(!row.hasChevronColumn);
            QVERIFY(row.subtitle.isEmpty());
        }
    }

    void locationTitledByParent() {
        Suggestion s = suggestion("pattern:node_modules", 0);
        s.locations = {{"/home/u/a/b/node_modules", 700'000'000}, {"/srv/x/node_modules", 600'000'000}};
        const std::vector<Row> got = rows(s, true, {}, home);
        QCOMPARE(got[1].title, QStringLiteral("~/a/b"));
        // Outside the home folder the parent stays an absolute path.
        QCOMPARE(got[2].title, QStringLiteral("/srv/x"));
        // A group called "trash" is still a group: only a single row empties the Trash.
        s.id = "trash";
        // The id is also passed as running, so neither the name nor a clean-up under way brings
        // the button back.
        QVERIFY(rows(s, true, {"trash"}, home)[0].buttonTitle.isEmpty());
    }

    void expansionKeptById() {
        Expansion expansion;
        QVERIFY(!expansion.isExpanded("pattern:node_modules"));
        expansion.toggle("pattern:node_modules");
        QVERIFY(expansion.isExpanded("pattern:node_modules"));
        // Opening one group leaves the others closed.
        QVERIFY(!expansion.isExpanded("pattern:target"));
        // Already open, so this must change nothing. If it flipped the state, the toggle after it
        // would open the group again and the last check would fail.
        expansion.setExpanded("pattern:node_modules", true);
        expansion.toggle("pattern:node_modules");
        QVERIFY(!expansion.isExpanded("pattern:node_modules"));
    }
};

QTEST_GUILESS_MAIN(SuggestionRowsTest)
#include "suggestion_rows_test.moc"
