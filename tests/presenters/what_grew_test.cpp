/*
 * Checks the texts and display rules of the section that compares a scan with an earlier one. The
 * rules decide between rows and a placeholder, and whether the free-space sentence, the scan
 * picker and the expand button appear. Other tests cover the wording of those parts and the
 * conversion of one Growth into a row. Sizes are formatted with a fixed English locale passed in
 * by the tests, so the expected strings hold on any machine.
 */
#include <QtTest>

#include "app/presenters/what_grew.h"

using namespace marrowfen;
using namespace marrowfen::WhatGrew;

// Lets QTest store a Body in a data column and fetch it again. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(marrowfen::WhatGrew::Body)

namespace {
// Sizes are decimal: 1 GB is 10^9 bytes, not 2^30.
constexpr int64_t GB = 1'000'000'000;
const QLocale english(QLocale::English, QLocale::UnitedStates);
}  // namespace

class WhatGrewTest : public QObject {
    Q_OBJECT

private slots:
    // The values are cast to qint64 because QTest checks each streamed value's type against its
    // column, and int64_t can be a different type of the same width.
    void freeChangeSentence_data() {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("sentence");
        // The amount is printed without a sign, since "dropped" or "grew" tells the direction.
        QTest::addRow("drop") << qint64(50 * GB) << qint64(48 * GB)
                              << "Free space dropped by 2 GB, from 50 GB to 48 GB.";
        QTest::addRow("grow") << qint64(40 * GB) << qint64(45'500'000'000)
                              << "Free space grew by 5.5 GB, from 40 GB to 45.5 GB.";
        // No change counts as growth, by 0 bytes.
        QTest::addRow("equal") << qint64(45 * GB) << qint64(45 * GB)
                               << "Free space grew by 0 bytes, from 45 GB to 45 GB.";
        QTest::addRow("from nothing") << qint64(0) << qint64(1'500'000) << "Free space grew by 1.5 MB, from 0 bytes to 1.5 MB.";
    }
    void freeChangeSentence() {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QTEST(freeChange(before, after, english), "sentence");
    }

    void sectionBody_data() {
        QTest::addColumn<bool>("hasBaseline");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<int>("growth");
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("placeholder");
        QTest::addRow("no baseline") << false << false << 0 << Body::noBaseline
                                     << "After the next scan, this shows where new space went.";
        // An unreadable baseline takes priority over the growth count: 4 rows from before must not
        // be shown as its result.
        QTest::addRow("unreadable baseline, rows left over")
            << true << true << 4 << Body::unavailable << "The earlier scan couldn't be read. Pick another one above.";
        QTest::addRow("nothing grew") << true << false << 0 << Body::nothingGrew << "Nothing grew by more than 100 MB.";
        QTest::addRow("rows") << true << false << 3 << Body::rows << "";
    }
    void sectionBody() {
        QFETCH(bool, hasBaseline);
        QFETCH(bool, unavailable);
        QFETCH(int, growth);
        QFETCH(Body, body);
        QCOMPARE(WhatGrew::body(hasBaseline, unavailable, growth), body);
        QTEST(placeholder(body), "placeholder");
    }

    // All three flags are needed; each failing call switches off a different one.
    void freeChangeNeedsBothFigures() {
        QVERIFY(showsFreeChange(true, true, true));
        QVERIFY(!showsFreeChange(true, false, true));  // the baseline scanned another root
        QVERIFY(!showsFreeChange(false, true, true));
        QVERIFY(!showsFreeChange(true, true, false));
    }

    // The picker needs at least two scans to choose from and its second argument to be true, so
    // three scans with false still hide it.
    void picker() {
        QVERIFY(!showsPicker(0, false));
        QVERIFY(!showsPicker(1, true));  // one scan: nothing to choose between
        QVERIFY(!showsPicker(3, false));
        QVERIFY(showsPicker(2, true));
        // A fixed instant in UTC keeps the spans independent of the machine's clock and of
        // daylight saving: six days back is exactly 6 × 86,400 seconds.
        const QDateTime latest = QDateTime::fromSecsSinceEpoch(1'797'069'600, Qt::UTC);
        QCOMPARE(pickerTitle(latest.addSecs(-24 * 3600), latest), QStringLiteral("In the last 24 hours"));
        // 40 minutes are worded as the last hour, not in minutes, while a span of 24 hours is
        // still given in hours.
        QCOMPARE(pickerTitle(latest.addSecs(-40 * 60), latest), QStringLiteral("In the last hour"));
        QCOMPARE(pickerTitle(latest.addDays(-6), latest), QStringLiteral("In the last 6 days"));
    }

    void expandButton_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("title");
        QTest::addRow("5") << 5 << false << 5 << false << "";
        // Five rows are the collapsed limit. With 6 entries, 5 are visible and the button offers
        // all 6; with exactly 5 there is nothing to expand and no button.
        QTest::addRow("6 collapsed") << 6 << false << 5 << true << "Show all 6";
        QTest::addRow("6 expanded") << 6 << true << 6 << true << "Show less";
        QTest::addRow("10 collapsed") << 10 << false << 5 << true << "Show all 10";
        QTest::addRow("10 expanded") << 10 << true << 10 << true << "Show less";
        // showAll can stay on after the list has shrunk. Then all 3 rows show, and no "Show less"
        // button appears.
        QTest::addRow("3 with showAll left on") << 3 << true << 3 << false << "";
    }
    void expandButton() {
        QFETCH(int, count);
        QFETCH(bool, showAll);
        QTEST(visibleRows(count, showAll), "rows");
        QFETCH(bool, button);
        QCOMPARE(showsExpandButton(count), button);
        // Without a button the title is never displayed, so the empty title in those data rows is
        // not compared.
        if (button) QTEST(expandTitle(count, showAll), "title");
    }

    void growthRows_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("opens");
        QTest::addRow("grown folder") << "/home/u/Videos" << true << false << qint64(2'100'000'000) << "Videos"
                                      << "~/Videos" << "+2.1 GB" << "/home/u/Videos";
        QTest::addRow("new folder") << "/home/u/Projects/site" << true << true << qint64(1'200'000'000) << "site"
                                    << "~/Projects/site · new" << "+1.2 GB" << "/home/u/Projects/site";
        // A file can't be opened as a folder, so its row leads to the folder that contains it. The
        // subtitle still names the file itself.
        QTest::addRow("file opens its parent") << "/home/u/Downloads/disk.iso" << false << false << qint64(150'000'000)
                                               << "disk.iso" << "~/Downloads/disk.iso" << "+150 MB"
                                               << "/home/u/Downloads";
        QTest::addRow("outside home") << "/var/lib/big" << true << false << qint64(100'000'000) << "big"
                                      << "/var/lib/big" << "+100 MB" << "/var/lib/big";
    }
    void growthRows() {
        QFETCH(QString, path);
        QFETCH(bool, isDirectory);
        QFETCH(bool, isNew);
        QFETCH(qint64, delta);
        // The fields are filled by position. The last two are both bool, so swapping them would
        // still compile but mix up folders and new entries.
        const Growth growth{path.toStdString(), delta, delta + 5, isDirectory, isNew};
        const GrowthRow row = growthRow(growth, "/home/u", english);
        QTEST(row.title, "title");
        QTEST(row.subtitle, "subtitle");
        QTEST(row.sizeText, "sizeText");
        QTEST(row.folderToOpen, "opens");
    }
};

QTEST_GUILESS_MAIN(WhatGrewTest)
#include "what_grew_test.moc"
