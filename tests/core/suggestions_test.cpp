/*
 * Feeds hand-built folder trees to Suggestions::trash and Suggestions::find and compares the
 * paths, sizes, order and wording that come back. The builders make Node trees, snapshot() wraps
 * one, and the calls take that snapshot with the home path as text. The XDG variables are a second
 * input, so a test that needs one sets it before the call that should follow it. Two trees carry
 * much of the work: a Trash with visible, hidden and bookkeeping entries, and a busy home whose
 * sizes are picked around a 500 MB minimum.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/suggestions.h"

#include "core/device_backups.h"
#include "support/node_builder.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using testing::nodes::dir;
using testing::nodes::file;
using testing::nodes::sized;
using testing::nodes::snapshot;
using Location = Suggestion::Location;

namespace marrowfen {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in marrowfen, the
// namespace of Suggestion. In the anonymous namespace below it would not be found, and a failed
// comparison of locations would not print path and size this way.
void PrintTo(const Suggestion::Location& l, std::ostream* os) { *os << "{" << l.path << ", " << l.size << "}"; }
}  // namespace marrowfen

namespace {

// Decimal megabytes, so 500 * MB is 500,000,000 bytes. The 64-bit type keeps products such as 4000
// * MB from overflowing.
constexpr int64_t MB = 1'000'000;

// GoogleTest builds a new fixture object for each test, so the guard is constructed before the
// test body and destroyed after it. The bodies change variables through the static set(), not
// through this member.
class SuggestionsTest : public ::testing::Test {
protected:
    testing::XdgGuard xdg;
};

// A real freedesktop Trash: the items in files/, one .trashinfo record each in info/,
// plus the bookkeeping the file managers add. Every entry is a node (minimum node size 0).
Node freedesktopTrash() {
    // files/ adds up to 875,001,000 bytes. Four of its five entries start with a dot, but the
    // tests expect only three hidden items, because .DS_Store is not one.
    return sized("Trash", {
        sized("files", {sized(".config-backup", {file("settings.db", 300 * MB)}),
                        file("visible.iso", 500 * MB), file(".secret.bin", 50 * MB), file(".DS_Store", 25 * MB),
                        file(".tiny", 1'000)}),
        sized("info", {file(".config-backup.trashinfo", 120), file("visible.iso.trashinfo", 110),
                       file(".secret.bin.trashinfo", 110), file(".DS_Store.trashinfo", 110),
                       file(".tiny.trashinfo", 100)}),
        sized("expunged", {}),
        file("directorysizes", 64),
    });
}

// root is the full path when this folder is the top of the snapshot, and just "me" when it hangs
// below "/", since the expected paths join the node names from the top down.
Node linuxHome(std::string root, Node trash) {
    return sized(std::move(root), {sized(".local", {sized("share", {std::move(trash)})}), file("notes.txt", 30 * MB)});
}

}  // namespace

TEST_F(SuggestionsTest, FreedesktopTrashCard) {
    // The 0 keeps even the 1,000 bytes of .tiny as a node of its own; an entry folded into files/
    // could not be listed.
    const Snapshot s = snapshot(linuxHome("/home/me", freedesktopTrash()), 0);
    const auto trash = Suggestions::trash(s, "/home/me");
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->path, "/home/me/.local/share/Trash");
    EXPECT_EQ(trash->size, s.node("/home/me/.local/share/Trash")->size);  // files/ and info/ both
    // Hidden items are entries of files/ whose names begin with "."; the records in info/ are not items.
    const std::vector<Location> hidden = {
        {"/home/me/.local/share/Trash/files/.config-backup", 300 * MB},
        {"/home/me/.local/share/Trash/files/.secret.bin", 50 * MB},
        {"/home/me/.local/share/Trash/files/.tiny", 1'000},
    };
    // The .config-backup folder counts as one item; the settings.db inside it gets no row of its
    // own.
    EXPECT_EQ(trash->hiddenItems, hidden);
    // 300 MB + 50 MB + 1,000 bytes. Counting .DS_Store would add 25 MB, and the visible.iso
    // another 500 MB.
    EXPECT_EQ(trash->hiddenSize(), 350 * MB + 1'000);
}

TEST_F(SuggestionsTest, TrashPlacesAndAbsence) {
    const struct {
        const char* name;
        std::string home;
        Node tree;
        std::optional<std::string> trashPath;  // nothing: no Trash information at all
    } cases[] = {
        {"whole disk on Linux", "/home/me",
         sized("/", {sized("home", {linuxHome("me", freedesktopTrash())})}), "/home/me/.local/share/Trash"},
        {"home text with a trailing slash", "/home/me/", linuxHome("/home/me", freedesktopTrash()),
         "/home/me/.local/share/Trash"},
        {"no Trash node", "/home/me", sized("/home/me", {file("a", 30 * MB)}), std::nullopt},
        {"a .Trash folder in the home is not the user's Trash", "/home/me",
         [] {
             // The contents stay those of a real Trash, so only the name and the place can rule
             // this folder out.
             Node other = freedesktopTrash();
             other.name = ".Trash";
             return sized("/home/me", {other});
         }(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto trash = Suggestions::trash(snapshot(c.tree, 0), c.home);
        // Presence has to agree before either optional is dereferenced. A failed ASSERT leaves the
        // whole test, so the rows after it do not run.
        ASSERT_EQ(trash.has_value(), c.trashPath.has_value()) << c.name;
        if (!trash) continue;
        EXPECT_EQ(trash->path, *c.trashPath) << c.name;
        ASSERT_EQ(trash->hiddenItems.size(), 3u) << c.name;
        // The slash at the end of "/home/me/" must not show up as a double slash in the joined
        // path.
        EXPECT_EQ(trash->hiddenItems[0].path, *c.trashPath + "/files/.config-backup") << c.name;
    }
}

TEST_F(SuggestionsTest, TrashWithoutItemNodes) {
    // Hidden entries below the node size are folded into files/ and are not listed.
    const Snapshot s = snapshot(linuxHome("/home/me", dir("Trash", 900 * MB, {dir("files", 899 * MB)})));
    const auto trash = Suggestions::trash(s, "/home/me");
    ASSERT_TRUE(trash);
    // dir() is given the folder's total, so the 899 MB of files/ lies within the 900 MB and is not
    // added to it.
    EXPECT_EQ(trash->size, 900 * MB);
    EXPECT_TRUE(trash->hiddenItems.empty());
    EXPECT_EQ(trash->hiddenSize(), 0);
}

TEST_F(SuggestionsTest, TrashFollowsXdgDataHomeInsideHome) {
    // The tree has its only Trash under data/, so the result depends on this variable being read.
    // With the default place, .local/share, the lookup would find nothing.
    testing::XdgGuard::set("XDG_DATA_HOME", "/home/me/data");
    const Snapshot s = snapshot(sized("/home/me", {sized("data", {freedesktopTrash()})}), 0);
    const auto trash = Suggestions::trash(s, "/home/me");
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->path, "/home/me/data/Trash");
}

namespace {

// A Linux home folder with a bit of everything.
Node busyHome(std::string root) {
    // sized() sums the children and adds the optional last number, so .cache is 600 + 400 + 2000 =
    // 3000 MB, while dir() states the total outright. The last three entries of projects are near
    // misses: a file, another case and a name without the dot. At 1000 MB they are far above the
    // minimum, so a wrong match would show.
    return sized(std::move(root), {
        sized(".local", {sized("share", {dir("Trash", 2000 * MB, {dir("files", 1990 * MB)}),
                                         dir("pnpm", 600 * MB)})}),
        dir("Downloads", 1000 * MB),
        sized(".cache", {dir(".venv", 600 * MB), dir("pip", 400 * MB)}, 2000 * MB),
        dir(".npm", 700 * MB),
        sized(".gradle", {dir("caches", 550 * MB)}),
        sized(".m2", {dir("repository", 500 * MB)}),
        sized(".cargo", {dir("registry", 500 * MB - 1)}),
        sized(".ollama", {dir("models", 4000 * MB)}),
        sized("projects", {
            sized("a", {sized("node_modules", {sized("pkg", {dir("node_modules", 100 * MB)}, 200 * MB)})}),
            sized("b", {dir("node_modules", 250 * MB)}),
            sized("c", {dir(".venv", 200 * MB)}),
            file("node_modules", 1000 * MB),
            dir("Node_Modules", 1000 * MB),
            dir("venv", 1000 * MB),
        }),
    });
}

}  // namespace

TEST_F(SuggestionsTest, FindOnLinux) {
    const Snapshot s = snapshot(busyHome("/home/me"));
    // The minimum applies to a suggestion's total, not to its single folders: .venv passes with
    // 600 + 200 = 800 MB although one of its folders has only 200 MB.
    const auto list = Suggestions::find(s, "/home/me", 500 * MB);
    std::vector<std::string> ids;
    for (const auto& suggestion : list) ids.push_back(suggestion.id);
    // Largest first; ties keep catalogue order, then patterns ("gradle" before "node_modules").
    // "devcache" lands on ~/.cache like "caches" and is left to the earlier row; "cargo" is one byte short.
    const std::vector<std::string> expected = {"ollama", "caches", "trash", "downloads", "venv",
                                               "npm", "pnpm", "gradle", "node_modules", "maven"};
    // One comparison checks order and absence together. gradle and node_modules tie at 550 MB, and
    // an unwanted row would lengthen the list.
    EXPECT_EQ(ids, expected);

    const auto byId = [&](const std::string& id) {
        return *std::find_if(list.begin(), list.end(), [&](const Suggestion& x) { return x.id == id; });
    };
    EXPECT_EQ(byId("caches"), (Suggestion{"caches", "App caches", "Apps rebuild what they need", "inventory_2",
                                          {{"/home/me/.cache", 3000 * MB}}}));
    EXPECT_EQ(byId("trash").locations, (std::vector<Location>{{"/home/me/.local/share/Trash", 2000 * MB}}));
    EXPECT_EQ(byId("pnpm").locations, (std::vector<Location>{{"/home/me/.local/share/pnpm", 600 * MB}}));
    EXPECT_EQ(byId("maven").size(), 500 * MB);  // exactly the minimum stays
    // Nested node_modules are carried by the outer folder; two folders below the minimum pass together.
    EXPECT_EQ(byId("node_modules"),
              (Suggestion{"node_modules", "node_modules", "Reinstalled with npm install", "snippet_folder",
                          {{"/home/me/projects/a/node_modules", 300 * MB}, {"/home/me/projects/b/node_modules", 250 * MB}}}));
    // A .venv inside ~/.cache counts in both the cache and the environments.
    EXPECT_EQ(byId("venv").locations, (std::vector<Location>{{"/home/me/.cache/.venv", 600 * MB},
                                                            {"/home/me/projects/c/.venv", 200 * MB}}));
    EXPECT_EQ(byId("venv").title, "Python environments");

    // insert() returns false in second when the path is already there. Only equal paths clash:
    // .cache and .cache/.venv may both appear, though one contains the other.
    std::set<std::string> paths;
    for (const auto& suggestion : list)
        for (const auto& location : suggestion.locations)
            EXPECT_TRUE(paths.insert(location.path).second) << location.path << " offered twice";
}

TEST_F(SuggestionsTest, NoFolderOfferedTwiceWhateverTheMinimum) {
    const struct {
        const char* name;
        const char* cacheHome;  // nullptr: unset
        std::vector<std::string> cacheIds;
    } cases[] = {
        {"default cache home", nullptr, {"caches"}},
        {"cache home set to ~/.cache", "/home/me/.cache", {"caches"}},
        {"cache home elsewhere in home: both rows have a folder", "/home/me/.xdgcache", {"caches", "devcache"}},
        {"cache home outside home is ignored", "/var/cache/me", {"caches"}},
    };
    for (const auto& c : cases) {
        // The guard lives for one row, since set() is called only for rows that name a cache home.
        testing::XdgGuard guard;
        if (c.cacheHome) testing::XdgGuard::set("XDG_CACHE_HOME", c.cacheHome);
        Node tree = busyHome("/home/me");
        tree.children.push_back(dir(".xdgcache", 100 * MB));
        // With a minimum of 0 size hides nothing, so a duplicate that a larger minimum would have
        // dropped comes to light.
        const auto list = Suggestions::find(snapshot(tree), "/home/me", 0);
        std::set<std::string> paths;
        std::vector<std::string> cacheIds;
        for (const auto& suggestion : list) {
            if (suggestion.id == "caches" || suggestion.id == "devcache") cacheIds.push_back(suggestion.id);
            for (const auto& location : suggestion.locations)
                EXPECT_TRUE(paths.insert(location.path).second) << c.name << ": " << location.path;
        }
        // find() orders by size, which would put devcache (3000 MB) before caches (100 MB) in the
        // third row. Sorting by name makes the check independent of that.
        std::sort(cacheIds.begin(), cacheIds.end());
        EXPECT_EQ(cacheIds, c.cacheIds) << c.name;
    }
}

TEST_F(SuggestionsTest, CatalogueRowsInTableOrder) {
    // Every known folder at its Linux place, all of one size, so the stable sort keeps table
    // order. The cache home is moved so that "caches" and "devcache" have folders of their own.
    testing::XdgGuard::set("XDG_CACHE_HOME", "/home/me/.xdgcache");
    const struct {
        const char* place;
        Suggestion row;  // without locations
    } rows[] = {
        {".local/share/Trash", {"trash", "Trash", "Takes space until emptied", "delete", {}}},
        {"Downloads", {"downloads", "Downloads", "Installers and archives pile up here", "arrow_circle_down", {}}},
        {".xdgcache", {"caches", "App caches", "Apps rebuild what they need", "inventory_2", {}}},
        {".local/share/MobileSync/Backup",
         {"backups", "iPhone & iPad backups", "Manage in your file manager under your device",
          "settings_backup_restore", {}}},
        {".cache", {"devcache", "Developer caches", "Package and model caches in ~/.cache", "inventory_2", {}}},
        {".npm", {"npm", "npm cache", "Packages, downloaded again on demand", "inventory_2", {}}},
        {".local/share/pnpm", {"pnpm", "pnpm store", "Shared package store", "inventory_2", {}}},
        {".gradle/caches", {"gradle", "Gradle caches", "Downloaded again on the next build", "inventory_2", {}}},
        {".m2/repository", {"maven", "Maven repository", "Downloaded again on the next build", "inventory_2", {}}},
        {".cargo/registry", {"cargo", "Cargo registry", "Crates, downloaded again on demand", "inventory_2", {}}},
        {".ollama/models", {"ollama", "Ollama models", "Local AI models", "psychology", {}}},
    };
    Node home = dir("/home/me", 0);
    std::vector<Suggestion> expected;
    for (const auto& r : rows) {
        // The place may have several parts, such as .local/share/Trash, and three of the rows
        // share .local/share, so the folders are added to one common tree.
        testing::nodes::addFolder(home, r.place, 1000 * MB);
        Suggestion s = r.row;
        s.locations = {{"/home/me/" + std::string(r.place), 1000 * MB}};
        expected.push_back(std::move(s));
    }
    testing::nodes::sortAll(home);
    // The minimum equals the size of the folders, so this also needs the limit to be inclusive.
    EXPECT_EQ(Suggestions::find(snapshot(home), "/home/me", 1000 * MB), expected);
}

// The backups row and the device-backup finder look at one folder, whatever the data home.
TEST_F(SuggestionsTest, BackupsRowAndTheBackupFinderAgree) {
    testing::XdgGuard::set("XDG_DATA_HOME", "/home/me/.data");
    for (const char* place : {".data/MobileSync/Backup", ".local/share/MobileSync/Backup"}) {
        SCOPED_TRACE(place);
        Node home = dir("/home/me", 0);
        testing::nodes::addFolder(home, std::string(place) + "/00008110", 3000 * MB);
        testing::nodes::sortAll(home);
        const Snapshot s = snapshot(home);
        // The callback answers nothing for whatever it is asked, so the backup has to be found
        // without its help.
        const auto backups = DeviceBackups::find(s, "/home/me", [](const std::string&) { return std::nullopt; });
        std::vector<std::string> rows;
        for (const Suggestion& suggestion : Suggestions::find(s, "/home/me", 0))
            if (suggestion.id == "backups") rows.push_back(suggestion.locations.at(0).path);
        // Equal counts make rows[0] valid whenever backups is not empty.
        ASSERT_EQ(rows.size(), backups.size());
        if (!backups.empty()) {
            // The row names the folder that holds the backups, the finder the single device folder
            // in it, hence the added part.
            EXPECT_EQ(rows[0] + "/00008110", backups[0].path);
        }
        // XDG_DATA_HOME moved the data folder: the default place holds no backups.
        EXPECT_EQ(backups.empty(), std::string_view(place) != ".data/MobileSync/Backup");
    }
}

TEST_F(SuggestionsTest, WholeDiskPathsCarryTheRootForm) {
    const struct {
        const char* name;
        Node tree;
        std::string home;
    } cases[] = {
        {"root /", sized("/", {sized("home", {busyHome("me")})}), "/home/me"},
    };
    for (const auto& c : cases) {
        const auto list = Suggestions::find(snapshot(c.tree), c.home, 500 * MB);
        // The same ten suggestions as for a snapshot that starts at the home folder. The ASSERT
        // also protects list[0] below.
        ASSERT_EQ(list.size(), 10u) << c.name;
        const std::string home = c.home;
        EXPECT_EQ(list[0].locations, (std::vector<Location>{{home + "/.ollama/models", 4000 * MB}})) << c.name;
        // Joining the root "/" carelessly would give "//home/me/...", which fails this prefix
        // check.
        for (const auto& suggestion : list)
            for (const auto& location : suggestion.locations)
                EXPECT_TRUE(location.path.starts_with(home + "/")) << c.name << ": " << location.path;
        EXPECT_EQ(Suggestions::trash(snapshot(c.tree), c.home)->path, home + "/.local/share/Trash") << c.name;
    }
}

TEST_F(SuggestionsTest, MatchesAreExact) {
    const Node tree = sized("/home/me", {
        file("node_modules", 900 * MB),         // a file
        dir("Node_Modules", 900 * MB),          // another case
        dir(".venv2", 900 * MB),
        sized("p", {dir("node_modules", 600 * MB)}),
    });
    const auto list = Suggestions::find(snapshot(tree), "/home/me", 1);
    // The three near misses are larger than the real match and far above the minimum of 1 byte, so
    // only their kind or name can have kept them out.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].locations, (std::vector<Location>{{"/home/me/p/node_modules", 600 * MB}}));
    // The root itself is never a match.
    EXPECT_TRUE(Suggestions::find(snapshot(dir("/home/me/node_modules", 900 * MB)), "/home/me", 1).empty());
    EXPECT_TRUE(Suggestions::find(snapshot(dir("/home/me", 900 * MB)), "/home/me", 1).empty());
}
