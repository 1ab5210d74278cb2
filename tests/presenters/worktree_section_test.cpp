/*
 * Checks how Git worktrees are split into stale and active ones and how each is described. A
 * worktree is stale when it is orphaned or was last used more than 30 days ago. The split drives
 * which rows are listed and the counts and sizes of both groups; further tests cover the subtitle,
 * the toggle's label and the text for an empty list. Ages are measured from one fixed moment, so
 * the limits can be tested to the second.
 */
#include <QtTest>

#include "app/presenters/worktree_section.h"

using namespace marrowfen;

namespace {

const Date now = Date::fromUnix(1'780'000'000);
constexpr double day = 86'400;

// Without secondsAgo, lastUsed is left unset, which stands for an unknown last use.
GitWorktree worktree(std::string path, int64_t size, std::optional<double> secondsAgo, bool orphaned = false) {
    GitWorktree w;
    w.path = "/home/u/src/" + path;
    w.size = size;
    if (secondsAgo) w.lastUsed = now.adding(-*secondsAgo);
    w.isOrphaned = orphaned;
    return w;
}

}  // namespace

class WorktreeSectionTest : public QObject {
    Q_OBJECT

private slots:
    // The functions under test take no locale, so the default is fixed once, before the first test
    // runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void staleness_data() {
        QTest::addColumn<bool>("hasLastUse");
        QTest::addColumn<double>("secondsAgo");
        QTest::addColumn<bool>("orphaned");
        QTest::addColumn<bool>("stale");
        // The limit itself is still active: 30 days are 2,592,000 seconds, and only 2,592,001 are
        // too many.
        QTest::addRow("exactly 30 days: active") << true << 30 * day << false << false;
        QTest::addRow("one second more: stale") << true << 30 * day + 1 << false << true;
        QTest::addRow("orphaned, used yesterday: stale") << true << day << true << true;
        // An unknown last use is no proof of age, so it does not make a worktree stale. secondsAgo
        // is ignored in this case.
        QTest::addRow("no last use: active") << false << 0.0 << false << false;
        QTest::addRow("orphaned, no last use: stale") << false << 0.0 << true << true;
    }

    void staleness() {
        QFETCH(bool, hasLastUse);
        QFETCH(double, secondsAgo);
        QFETCH(bool, orphaned);
        const auto w = worktree("a", 1, hasLastUse ? std::optional(secondsAgo) : std::nullopt, orphaned);
        QTEST(WorktreeSection::isStale(w, now), "stale");
    }

    void partitionKeepsOrderAndLeavesActiveOutOfTheTotal() {
        // Each size is double the one before, so every combination has its own sum: 200 + 800 can
        // only be the stale pair, and 100 + 400 the active one.
        const std::vector<GitWorktree> list = {
            worktree("active-1", 100, day), worktree("stale-1", 200, 40 * day),
            worktree("active-2", 400, std::nullopt), worktree("stale-2", 800, day, true)};
        const auto hidden = WorktreeSection::partition(list, now, false);
        // The rows are indexes into the list passed in, so they are valid only for that list and
        // its order.
        QCOMPARE(hidden.rows, (std::vector<int>{1, 3}));
        QCOMPARE(hidden.staleCount, 2);
        QCOMPARE(hidden.staleSize, int64_t(1000));
        QCOMPARE(hidden.activeCount, 2);
        QCOMPARE(hidden.activeSize, int64_t(500));
        const auto all = WorktreeSection::partition(list, now, true);
        // Active worktrees follow after the stale ones, each group in list order. Showing them
        // leaves the stale total unchanged.
        QCOMPARE(all.rows, (std::vector<int>{1, 3, 0, 2}));
        QCOMPARE(all.staleSize, int64_t(1000));
    }

    void subtitle_data() {
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("hasLastUse");
        QTest::addColumn<bool>("orphaned");
        QTest::addColumn<QString>("subtitle");
        // For an orphaned worktree this one message replaces repository, branch and last use, even
        // when they are known.
        QTest::addRow("orphaned") << "app" << "main" << true << true << "Repository is gone";
        QTest::addRow("all three") << "app" << "fix-login" << true << false << "app · fix-login · used 2 days ago";
        QTest::addRow("repository and last use") << "app" << "" << true << false << "app · used 2 days ago";
        QTest::addRow("no last use") << "app" << "main" << false << false << "app · main";
        QTest::addRow("nothing known") << "" << "" << false << false << "";
    }

    void subtitle() {
        QFETCH(QString, repository);
        QFETCH(QString, branch);
        QFETCH(bool, hasLastUse);
        QFETCH(bool, orphaned);
        auto w = worktree("a", 1, hasLastUse ? std::optional(2 * day) : std::nullopt, orphaned);
        if (!repository.isEmpty()) w.repository = repository.toStdString();
        if (!branch.isEmpty()) w.branch = branch.toStdString();
        QTEST(WorktreeSection::subtitle(w, now), "subtitle");
    }

    void toggleAndEmptyText() {
        QCOMPARE(WorktreeSection::toggleLabel(false, 1, 1'200'000'000),
                 QStringLiteral("Show 1 active worktree · 1.2 GB"));
        QCOMPARE(WorktreeSection::toggleLabel(false, 2, 300'000'000),
                 QStringLiteral("Show 2 active worktrees · 300 MB"));
        QCOMPARE(WorktreeSection::toggleLabel(true, 2, 300'000'000), QStringLiteral("Hide active worktrees"));
        // The text appears only for a count of 0 with the flag off; either a stale row or the flag
        // being on leaves it empty.
        QCOMPARE(WorktreeSection::emptyText(0, false), QStringLiteral("No worktrees untouched for a month."));
        QCOMPARE(WorktreeSection::emptyText(0, true), QString());
        QCOMPARE(WorktreeSection::emptyText(1, false), QString());
    }
};

QTEST_GUILESS_MAIN(WorktreeSectionTest)
#include "worktree_section_test.moc"
