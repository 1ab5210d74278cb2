// The model's suggestions and old-backup card on a whole-disk tree as an unprivileged user sees
// it: another user's folders are not offered for removal, the user's own still are.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app/model/derived_lists.h"
#include "support/as_nobody.h"
#include "support/fake_clock.h"
#include "support/node_builder.h"
#include "support/temp_tree.h"
#include "support/xdg_guard.h"

using namespace marrowfen;

class SuggestedRemovalsTest : public QObject {
    Q_OBJECT

private slots:
    void anotherUsersFoldersAreNotSuggested() {
        // Both giving files to another user and switching to that user need root, so the test is
        // skipped otherwise.
        if (::geteuid() != 0) QSKIP("needs root to make another user's files");
        ::testing::XdgGuard xdg;
        marrowfen::testing::TempTree tree;
        // User 65534 has to pass through the tree's top folder to reach `me`; if only root could
        // enter it, nothing below would be reachable.
        QCOMPARE(::chmod(tree.path().c_str(), 0755), 0);
        tree.text("me/web/node_modules/a.js", "x");
        tree.text("me/tool/.venv/bin/python", "x");
        tree.text("other/site/node_modules/a.js", "x");
        // Removing a folder needs write permission on the one that contains it, so the parents web
        // and tool change owner as well. Everything under `other` stays with root.
        for (const char* path : {"me", "me/web", "me/web/node_modules", "me/tool", "me/tool/.venv"})
            QCOMPARE(::chown(tree.at(path).c_str(), 65534, 65534), 0);

        using namespace ::testing::nodes;
        constexpr int64_t MB = 1'000'000;
        // The sizes come from this snapshot, not from the one-byte files; the files on disk supply
        // the ownership that decides what may be removed.
        const Snapshot snap = snapshot(
            sized(tree.path(), {sized("me", {sized("web", {dir("node_modules", 600 * MB)}),
                                             sized("tool", {dir(".venv", 900 * MB)})}),
                                sized("other", {sized("site", {dir("node_modules", 1400 * MB)})})}),
            0);
        const std::string home = tree.at("me");
        const auto seen = marrowfen::testing::asNobody([&] {
            std::string out;
            for (const Suggestion& s : DerivedLists::compute(snap, home).suggestions) {
                out += s.id + ":";
                // Cutting off the tree's own path keeps the expected text independent of where the
                // temporary folder lies.
                for (const auto& location : s.locations) out += " " + location.path.substr(tree.path().size());
                out += "\n";
            }
            return out;
        });
        QVERIFY2(seen.has_value(), "could not become user 65534");
        // Largest first: 900 MB for .venv, then 600 MB for the user's node_modules. The 1400 MB
        // folder under `other` would lead the list if it were offered.
        QCOMPARE(*seen, std::string("venv: /me/tool/.venv\nnode_modules: /me/web/node_modules\n"));
        // The superuser may remove them all: the other user's folder is then the largest.
        const auto all = DerivedLists::compute(snap, home).suggestions;
        QVERIFY(!all.empty());
        QCOMPARE(all.front().locations.front().path, tree.at("other/site/node_modules"));
    }

    // The old backup still shows, but its deletion is offered only where the user may remove it.
    void anotherUsersOldBackupIsNotOfferedForDeletion() {
        if (::geteuid() != 0) QSKIP("needs root to make another user's files");
        marrowfen::testing::TempTree tree;
        QCOMPARE(::chmod(tree.path().c_str(), 0755), 0);
        tree.text("root/Backup/phone/Info.plist", "x");
        tree.text("mine/Backup/phone/Info.plist", "x");
        for (const char* path : {"mine", "mine/Backup", "mine/Backup/phone"})
            QCOMPARE(::chown(tree.at(path).c_str(), 65534, 65534), 0);

        auto clock = std::make_shared<marrowfen::testing::FakeClock>();
        DerivedLists lists(clock);
        const auto removableAsNobody = [&](const std::string& path) {
            DeviceBackup backup;
            backup.path = path;
            backup.name = "Phone";
            backup.size = 9'000'000'000;
            // 200 days of 86 400 seconds before the fake clock's time, so the backup's age does
            // not depend on the real date.
            backup.lastBackup = clock->now().adding(-200 * 86'400.0);
            lists.deviceBackups()->assign({backup});
            // The same list is asked twice, first as root and then as user 65534, so a difference
            // in `removable` can only come from who is asking.
            const DeviceBackupValue asRoot = lists.oldBackup();
            const auto seen = marrowfen::testing::asNobody(
                [&] { return std::string(lists.oldBackup().removable ? "offered" : "not offered"); });
            return std::make_pair(asRoot.removable, seen.value_or("could not become user 65534"));
        };
        // Each pair holds root's answer first, which is true for both backups; only the second
        // entry changes with the folder's owner.
        QCOMPARE(removableAsNobody(tree.at("root/Backup/phone")), std::make_pair(true, std::string("not offered")));
        QCOMPARE(removableAsNobody(tree.at("mine/Backup/phone")), std::make_pair(true, std::string("offered")));
        QVERIFY(lists.hasOldBackup());
    }
};

QTEST_GUILESS_MAIN(SuggestedRemovalsTest)
#include "suggested_removals_test.moc"
