// The whole-disk scope on real mounts, each layout built in a private mount namespace of a child
// process under a temporary root that stands in for "/": the walk enters the home folder's file
// system on the way to it and nothing else, and the start-up disk reading is that file system's.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/change_log.h"
#include "core/disk_scanner.h"
#include "core/volume_status.h"
#include "platform/change_journal.h"
#include "platform/startup_disk.h"
#include "support/private_mounts.h"
#include "support/temp_tree.h"

namespace marrowfen {
namespace {

using testing::mountOrGiveUp;
using testing::TempTree;

struct Totals {
    int64_t files = 0;
    int64_t bytes = 0;
};

// GNU find over one file system: every non-folder entry with its allocated blocks.
std::optional<Totals> findTotals(const std::string& root) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execlp("find", "find", root.c_str(), "-xdev", "!", "-type", "d", "-printf", "%b\\n", nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Totals totals;
    std::istringstream lines(text);
    for (int64_t blocks = 0; lines >> blocks;) {
        totals.files += 1;
        totals.bytes += blocks * 512;
    }
    return totals;
}

const Node* nodeAt(const Node& root, const std::vector<std::string>& names) {
    const Node* node = &root;
    for (const std::string& name : names) {
        const Node* next = nullptr;
        for (const Node& c : node->children)
            if (c.name == name) next = &c;
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

struct Layout {
    const char* label;
    // Builds the mounts (in the child) below the root; the common files exist already.
    std::function<void(const TempTree&)> mount;
    const char* home;                     // relative to the root
    std::vector<std::string> entered;     // mount points the walk enters, relative
    // Folders whose find totals add up to the scan's; "-" in front: taken away (find's -xdev
    // enters a bind mount of the same file system, which the scan counts once).
    std::vector<std::string> findRoots;
    const char* volumeMount;              // mount point whose file system the reading is of; "" the root's
    int64_t volumeTotal;                  // 0: the same as the root's file system
};

void tmpfs(const TempTree& tree, const char* at, const char* size) {
    tree.mkdir(at);
    mountOrGiveUp("tmpfs", tree.at(at), "tmpfs", 0, size);
}

void bind(const TempTree& tree, const char* from, const char* at) {
    tree.mkdir(at);
    mountOrGiveUp(tree.at(from), tree.at(at), nullptr, MS_BIND);
}

// Files for the home folder, written once its mounts are in place.
void fillHome(const TempTree& tree, const std::string& home) {
    tree.file(home + "/docs/report.pdf", 50'000);
    tree.file(home + "/docs/deep/notes.txt", 12'000);
    tree.file(home + "/video.mov", 90'000);
}

const Layout layouts[] = {
    {"home folder on a file system of its own, also bound elsewhere, beside an unrelated mount",
     [](const TempTree& t) {
         tmpfs(t, "home/user", "size=8m");
         fillHome(t, "home/user");
         bind(t, "home/user", "other/again");
         tmpfs(t, "mnt/usb", "size=4m");
         t.file("mnt/usb/stick.bin", 30'000);
     },
     "home/user", {"home/user"}, {"", "home/user"}, "home/user", 8 << 20},
    {"separate home partition",
     [](const TempTree& t) {
         tmpfs(t, "home", "size=16m");
         t.file("home/guest/g.bin", 20'000);
         fillHome(t, "home/user");
         bind(t, "home", "other/again");
     },
     "home/user", {"home"}, {"", "home"}, "home", 16 << 20},
    {"home is a bind mount of a folder the walk reaches anyway",
     [](const TempTree& t) {
         bind(t, "srv/data", "home/user");
         fillHome(t, "home/user");
     },
     "home/user", {}, {"", "-home/user"}, "", 0},
    {"home on another file system than the mount on the way to it",
     [](const TempTree& t) {
         tmpfs(t, "home", "size=16m");
         tmpfs(t, "home/user", "size=8m");
         fillHome(t, "home/user");
     },
     "home/user", {}, {""}, "home/user", 8 << 20},
    {"home on the root's own file system",
     [](const TempTree& t) {
         fillHome(t, "home/user");
         tmpfs(t, "mnt/usb", "size=4m");
         t.file("mnt/usb/stick.bin", 30'000);
     },
     "home/user", {}, {""}, "", 0},
};

std::string check(const Layout& layout, const TempTree& tree) {
    std::ostringstream failures;
    layout.mount(tree);
    const std::string home = tree.at(layout.home);

    const std::vector<Platform::ScopeMount> mounts = Platform::mountsOnTheWay(tree.path(), home);
    std::vector<std::string> entered;
    for (const auto& m : mounts) entered.push_back(m.path);
    std::vector<std::string> expectedEntered;
    for (const auto& relative : layout.entered) expectedEntered.push_back(tree.at(relative));
    if (entered != expectedEntered) failures << "entered mounts: " << ::testing::PrintToString(entered) << "; ";

    Totals expected;
    for (std::string_view relative : layout.findRoots) {
        const int sign = relative.starts_with('-') ? -1 : 1;
        if (sign < 0) relative.remove_prefix(1);
        const auto totals = findTotals(tree.at(relative));
        if (!totals) return "find did not run";
        expected.files += sign * totals->files;
        expected.bytes += sign * totals->bytes;
    }
    DiskScanner::Options options;
    options.minNodeSize = 1;
    options.alsoEnter = mounts;
    const auto result = DiskScanner::scan(tree.path(), options);
    if (!result) return "the scan gave nothing";
    if (result->fileCount != expected.files || result->root.size != expected.bytes)
        failures << "scan " << result->fileCount << " files, " << result->root.size << " bytes; find "
                 << expected.files << " files, " << expected.bytes << " bytes; ";
    if (nodeAt(result->root, {"other", "again"}) && nodeAt(result->root, {"other", "again"})->fileCount != 0)
        failures << "a second mount of the home folder was counted; ";
    if (nodeAt(result->root, {"mnt", "usb"})) failures << "an unrelated mount was entered; ";

    // The reading of the start-up disk follows $HOME, as the program's does.
    ::setenv("HOME", home.c_str(), 1);
    const auto reading = VolumeStatus::current(Platform::startupDisk());
    const auto rootReading = VolumeStatus::current(tree.path());
    if (!reading || !rootReading) return failures.str() + "no volume reading";
    if (*layout.volumeMount) {
        if (reading->total != layout.volumeTotal) failures << "volume total " << reading->total << "; ";
        if (reading->name != tree.at(layout.volumeMount)) failures << "volume name " << reading->name << "; ";
    } else if (reading->total != rootReading->total || reading->name != rootReading->name) {
        failures << "volume " << reading->name << " " << reading->total << " is not the root's; ";
    }
    return failures.str();
}

TEST(WholeDiskScope, EntersTheHomeFoldersFileSystemOnTheWayAndNothingElse) {
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.label);
        TempTree tree;
        tree.file("etc/conf", 40'000);
        tree.file("srv/data/d1", 30'000);
        tree.file("home/user/hidden-below-the-mount", 25'000);
        tree.mkdir("other");
        const auto failure = testing::inPrivateMounts([&] { return check(layout, tree); });
        if (!failure) GTEST_SKIP() << "mounting is not allowed here";
        EXPECT_EQ(*failure, "");
    }
}

TEST(WholeDiskScope, NothingOnTheWayWhenHomeIsNotBelowTheRoot) {
    TempTree tree;
    tree.mkdir("a/home");
    tree.mkdir("b");
    EXPECT_TRUE(Platform::mountsOnTheWay(tree.at("b"), tree.at("a/home")).empty());
    EXPECT_TRUE(Platform::mountsOnTheWay(tree.at("a/home"), tree.at("a/home")).empty());
    EXPECT_TRUE(Platform::mountsOnTheWay(tree.path(), tree.at("missing")).empty());
}

// A whole-disk scope as the scan thread walks it: the mounts on the way are looked up per scan.
class ScopeScans {
public:
    ScopeScans(const TempTree& tree, std::string home, int64_t minNodeSize)
        : tree_(tree), home_(std::move(home)), minNodeSize_(minNodeSize),
          journal_(ChangeJournal::Options{.home = home_}) {}

    bool start() { return journal_.start(tree_.path()) && currentID() != 0; }

    uint64_t currentID() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        uint64_t id = 0;
        while ((id = ChangeLog::currentEventID(journal_)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return id;
    }

    std::optional<DiskScanner::Result> scan(DiskScanner::Reuse reuse = {}) const {
        ::sync();  // settled allocated sizes for both scans
        DiskScanner::Options options;
        options.minNodeSize = minNodeSize_;
        options.alsoEnter = Platform::mountsOnTheWay(tree_.path(), home_);
        options.reuse = std::move(reuse);
        return DiskScanner::scan(tree_.path(), options);
    }

    // The identifier before the walk, as the scan thread takes it.
    std::optional<Snapshot> snapshot() {
        const uint64_t id = currentID();
        const auto result = scan();
        if (!id || !result) return std::nullopt;
        return Snapshot(Date::now(), 0, result->root, result->fileCount, 0, 0, minNodeSize_, id, Date::now());
    }

    // Waits until the journal has seen everything so far and covers the root again (a change of
    // the mounts on the way rebuilds its watches; until then it gives no answer, which is safe).
    void settle(const Snapshot& seed) {
        journal_.replay(*seed.eventID, tree_.path(), std::chrono::steady_clock::now() + std::chrono::seconds(60),
                        [](const ChangeEvent&) {});
        currentID();
    }

    // "" when the rescan seeded from `seed` equals a full one and reused something.
    std::string seededEqualsFull(const Snapshot& seed, const char* phase) {
        const auto changes = ChangeLog::changes(journal_, *seed.eventID, tree_.path(), 60);
        if (!changes) return std::string(phase) + ": no answer from the journal; ";
        size_t reused = 0;
        auto inner = ChangeLog::reuser(seed, *changes);
        const auto seeded = scan([&](const std::string& path) {
            auto node = inner(path);
            reused += node ? 1 : 0;
            return node;
        });
        const auto full = scan();
        if (!seeded || !full) return std::string(phase) + ": a scan gave nothing; ";
        std::ostringstream out;
        if (!(seeded->root == full->root))
            out << phase << ": seeded " << seeded->fileCount << " files " << seeded->root.size << " bytes, full "
                << full->fileCount << " files " << full->root.size << " bytes; ";
        if (reused == 0) out << phase << ": nothing was reused; ";
        return out.str();
    }

private:
    const TempTree& tree_;
    std::string home_;
    int64_t minNodeSize_;
    ChangeJournal journal_;
};

std::string seededRescans(const TempTree& tree, int64_t minNodeSize) {
    namespace fs = std::filesystem;
    tmpfs(tree, "home/user", "size=32m");
    fillHome(tree, "home/user");
    tree.file("home/user/keep/k.bin", 40'000);
    tree.file("home/user/old/o.bin", 35'000);
    tree.file("home/user/projects/app/src/main.c", 20'000);
    bind(tree, "home/user", "other/again");
    tmpfs(tree, "mnt/usb", "size=4m");
    tree.file("mnt/usb/stick.bin", 30'000);

    ScopeScans scans(tree, tree.at("home/user"), minNodeSize);
    if (!scans.start()) return "the journal never covered the root";
    std::string failures;

    // Changes inside the mounted home folder, one also through its second mount.
    auto seed = scans.snapshot();
    if (!seed) return "no first snapshot";
    tree.file("home/user/docs/deep/deeper/new.pdf", 26'000);
    std::ofstream(tree.at("home/user/video.mov"), std::ios::app) << std::string(100'000, 'g');
    fs::remove_all(tree.at("home/user/old"));
    fs::rename(tree.at("home/user/projects/app"), tree.at("home/user/projects/renamed"));
    tree.file("home/user/fresh/sub/f.bin", 30'000);
    tree.file("other/again/through-the-bind.bin", 45'000);
    failures += scans.seededEqualsFull(*seed, "changes in the home folder");

    // Mounts made and removed inside the root hide and show folders without file events.
    seed = scans.snapshot();
    if (!seed) return failures + "no second snapshot";
    tmpfs(tree, "srv/data", "size=4m");
    if (::umount(tree.at("mnt/usb").c_str()) != 0) return failures + "cannot unmount";
    failures += scans.seededEqualsFull(*seed, "mounts changed");

    // The home folder's mount goes away: the folder below it shows, nothing is entered any more.
    seed = scans.snapshot();
    if (!seed) return failures + "no third snapshot";
    if (::umount(tree.at("home/user").c_str()) != 0) return failures + "cannot unmount the home folder";
    scans.settle(*seed);
    failures += scans.seededEqualsFull(*seed, "home unmounted");
    return failures;
}

TEST(WholeDiskScope, SeededRescanEqualsAFullOneWithTheHomeFolderMounted) {
    for (const int64_t minNodeSize : {int64_t{1}, int64_t{30'000}}) {
        SCOPED_TRACE(minNodeSize);
        TempTree tree;
        tree.file("etc/conf", 40'000);
        tree.file("srv/data/d1", 30'000);
        tree.file("home/user/hidden-below-the-mount", 25'000);
        tree.file("mnt/usb/below-the-stick", 15'000);
        tree.mkdir("other");
        const auto failure = testing::inPrivateMounts([&] { return seededRescans(tree, minNodeSize); });
        if (!failure) GTEST_SKIP() << "mounting is not allowed here";
        EXPECT_EQ(*failure, "");
    }
}

}  // namespace
}  // namespace marrowfen
