/*
 * Checks the wording and state of the Trash card and the old-backup card, along with the helper
 * that names hidden Trash items. A table-driven test pairs a _data slot, which QtTest runs first
 * to fill the rows, with a slot of the same name that builds a Card from the current row. Locale
 * and clock go in as arguments, so the expected sizes and ages don't depend on the machine.
 */
#include <QtTest>

#include "app/presenters/overview_cards.h"

using namespace marrowfen;
using namespace marrowfen::OverviewCards;

namespace {
// Decimal gigabytes, matching the texts: 1'200'000'000 bytes read as "1.2 GB".
constexpr int64_t GB = 1'000'000'000;
const QLocale english(QLocale::English, QLocale::UnitedStates);
// The detail expected whenever hidden items hold less than half of the Trash.
const QString plain = "It takes space until you empty it.";
}  // namespace

class OverviewCardsTest : public QObject {
    Q_OBJECT

private slots:
    void trashWording_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("hidden");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        const QString trash = "/home/u/.local/share/Trash";
        // 6 GB of 10 GB is past half, so the detail names hidden items, but just the first two of
        // the three.
        QTest::addRow("6 of 10 GB hidden, three items")
            << qint64(10 * GB) << QList<qint64>{3 * GB, 2 * GB, 1 * GB} << "10 GB is sitting in the Trash"
            << "Most of it is hidden (.a, .b), so your file manager shows the Trash as empty.";
        // The half mark itself already counts as "most".
        QTest::addRow("exactly half") << qint64(10 * GB) << QList<qint64>{5 * GB} << "10 GB is sitting in the Trash"
                                      << "Most of it is hidden (.a), so your file manager shows the Trash as empty.";
        QTest::addRow("just under half") << qint64(10 * GB) << QList<qint64>{5 * GB - 1}
                                         << "10 GB is sitting in the Trash" << plain;
        // 1.5 GB doubled is 3'000'000'000, one byte short of the size. Halving the size in
        // integers would give 1'500'000'000 and wrongly call it half.
        QTest::addRow("odd size, half rounded down is not half")
            << qint64(3 * GB + 1) << QList<qint64>{1'500'000'000} << "3 GB is sitting in the Trash" << plain;
        QTest::addRow("nothing hidden") << qint64(1'200'000'000) << QList<qint64>{} << "1.2 GB is sitting in the Trash"
                                        << plain;
    }
    void trashWording() {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, hidden);
        Suggestions::TrashInfo info{"/home/u/.local/share/Trash", size, {}};
        // Three names, so a row can list at most three hidden sizes.
        const char* names[] = {".a", ".b", ".c"};
        for (int i = 0; i < hidden.size(); ++i)
            info.hiddenItems.push_back({"/home/u/.local/share/Trash/files/" + std::string(names[i]), hidden[i]});
        const Card card = trashCard(info, false, english);
        QTEST(card.headline, "headline");
        QTEST(card.detail, "detail");
        QVERIFY(!card.isBusy);
    }

    void trashBusy() {
        const Card card = trashCard({"/t", 2 * GB, {}}, true, english);
        QVERIFY(card.isBusy);
        QCOMPARE(card.busyText, QStringLiteral("Emptying…"));
    }

    void backupCard_data() {
        QTest::addColumn<qint64>("lastBackupDaysAgo");  // -1: unknown
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("removable");
        // 125 days before the fixed clock is 9 August 2026, four full months back.
        QTest::addRow("four months ago") << qint64(125) << false
                                         << "Last backed up 4 months ago. Newer backups aren't affected." << true;
        // 400 days back is 7 November 2025. The age is given in whole years and the extra month is
        // dropped.
        QTest::addRow("over a year ago") << qint64(400) << false
                                         << "Last backed up 1 year ago. Newer backups aren't affected." << true;
        QTest::addRow("no date") << qint64(-1) << false << "Newer backups aren't affected." << true;
        QTest::addRow("deleting") << qint64(125) << true
                                  << "Last backed up 4 months ago. Newer backups aren't affected." << true;
        // Still shown, without its delete button.
        QTest::addRow("not the user's to remove")
            << qint64(125) << false << "Last backed up 4 months ago. Newer backups aren't affected." << false;
    }
    void backupCard() {
        QFETCH(qint64, lastBackupDaysAgo);
        QFETCH(bool, deleting);
        QFETCH(bool, removable);
        // A fixed clock: 12 December 2026, 10:00 UTC.
        const int64_t now = 1'797'069'600;
        DeviceBackup backup{"/home/u/Backup/00008", "Sam's phone", std::nullopt, std::nullopt, 64 * GB};
        // A negative count skips this, so the card is built without a backup date and the "Last
        // backed up" sentence drops out.
        if (lastBackupDaysAgo >= 0) backup.lastBackup = Date::fromUnix(now - lastBackupDaysAgo * 86'400);
        // The qualifier is needed: inside the class the plain name finds the test slot.
        const Card card =
            OverviewCards::backupCard(backup, QDateTime::fromSecsSinceEpoch(now, Qt::UTC), deleting, removable, english);
        QCOMPARE(card.headline, QStringLiteral("64 GB in an old backup of Sam's phone"));
        QTEST(card.detail, "detail");
        QCOMPARE(card.isBusy, deleting);
        // The busy text is filled in even when nothing is being deleted; isBusy alone tells the
        // two states apart.
        QCOMPARE(card.busyText, QStringLiteral("Deleting…"));
        QCOMPARE(card.offersPrimary, removable);
    }

    void hiddenNamesTakeTwo() {
        // The trailing slash on .y/ must not turn into an empty name.
        Suggestions::TrashInfo info{"/t", 5 * GB, {{"/t/files/.x", 1}, {"/t/files/.y/", 1}, {"/t/files/.z", 1}}};
        QCOMPARE(hiddenNames(info), QStringLiteral(".x, .y"));
        info.hiddenItems.resize(1);
        QCOMPARE(hiddenNames(info), QStringLiteral(".x"));
        info.hiddenItems.clear();
        QCOMPARE(hiddenNames(info), QString());
    }
};

QTEST_GUILESS_MAIN(OverviewCardsTest)
#include "overview_cards_test.moc"
