/*
 * Checks the catalogue of developer tool caches, the search for those caches in a scanned tree,
 * and the listing of a Hugging Face cache. The searches run on node trees built in the test and
 * wrapped by snapshot(), with the home folder passed separately. Both finders are tried on a tree
 * rooted at the home folder and on one rooted at "/", and must give the same absolute paths for
 * both. The expected lists also pin the order: largest first, with ties left as they were.
 */
#include <gtest/gtest.h>

#include "core/dev_tools.h"
#include "support/node_builder.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using testing::nodes::dir;
using testing::nodes::file;
using testing::nodes::sized;
using testing::nodes::snapshot;
using DevTools::HuggingFaceItem;

namespace marrowfen::DevTools {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. Without it a failed comparison would print the item as raw bytes.
void PrintTo(const HuggingFaceItem& i, std::ostream* os) {
    *os << "{" << i.repo << ", " << i.kind << ", " << i.path << ", " << i.size << "}";
}
}  // namespace marrowfen::DevTools

namespace {

constexpr int64_t MB = 1'000'000;
// 50,000,000 bytes, since MB is decimal here. The pnpm store in devHome has exactly this size and
// so tests that the limit is inclusive.
constexpr int64_t minimum = 50 * MB;

class DevToolsTest : public ::testing::Test {
protected:
    // As a fixture member it is constructed anew before each test body and destroyed after it,
    // even when an assertion ends the test early.
    testing::XdgGuard xdg;
};

}  // namespace

TEST(DevToolsCatalogue, EntriesInOrder) {
    const auto& catalogue = DevTools::cleanups();
    std::vector<std::string> ids;
    int commands = 0;
    for (const auto& target : catalogue) {
        ids.push_back(target.id);
        // has_value() adds 1 or 0, so this counts the targets with a command: 8 of the 11. The
        // gradle and playwright entries checked below are two of the other three.
        commands += target.commandLine().has_value();
    }
    // The order is part of the contract: the search falls back on it when two folders are equally
    // large.
    const std::vector<std::string> expected = {"npm", "pnpm", "yarn", "bun", "uv", "pip", "homebrew", "go",
                                               "gradle", "cargo", "playwright"};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(commands, 8);
    EXPECT_EQ(&catalogue, &DevTools::cleanups());  // built once

    const auto byId = [&](const std::string& id) {
        // The result of the search is dereferenced at once, so an id asked for here must be in the
        // catalogue. The target is returned as a copy.
        return *std::find_if(catalogue.begin(), catalogue.end(), [&](const CleanupTarget& t) { return t.id == id; });
    };
    EXPECT_EQ(byId("homebrew").commandLine(), "brew cleanup --prune=all");
    EXPECT_EQ(byId("pip").commandLine(), "pip3 cache purge");
    EXPECT_EQ(byId("gradle").commandLine(), std::nullopt);
    // The program and its arguments are kept apart and joined with spaces just for display: "pip3"
    // with "cache" and "purge" reads "pip3 cache purge".
    EXPECT_EQ(byId("pip").action,
              (CleanupTarget::Action{CleanupTarget::Command{"pip3", {"cache", "purge"}}}));
    // The path is relative to the home folder; the search puts the home path in front of it.
    EXPECT_EQ(byId("playwright"),
              (CleanupTarget{"playwright", "Playwright browsers", "Reinstall with npx playwright install", "explore",
                             ".cache/ms-playwright", CleanupTarget::DeleteContents{}}));
}

namespace {

// The root name is a parameter because a tree's root carries its full path, "/home/me", while the
// same folder further down is called just "me".
Node devHome(std::string root) {
    return sized(std::move(root), {
        sized(".npm", {dir("_cacache", 100 * MB)}),
        sized(".local", {sized("share", {sized("pnpm", {dir("store", minimum)})})}),
        // Yarn keeps its cache in ~/.cache/yarn; a "Yarn" folder is not it.
        sized(".cache", {dir("Yarn", 900 * MB), dir("yarn", 150 * MB), dir("uv", 200 * MB), dir("pip", 100 * MB),
                         dir("Homebrew", 300 * MB), dir("go-build", 60 * MB), dir("ms-playwright", 700 * MB)}),
        sized(".gradle", {dir("caches", 400 * MB)}),
        sized(".cargo", {sized("registry", {dir("cache", 80 * MB), dir("index", 90 * MB)})}),
        sized(".bun", {sized("install", {dir("cache", 55 * MB)})}),
        sized("Library", {sized("Caches", {dir("pip", 900 * MB)})}),  // not a Linux place: never found
    });
}

}  // namespace

TEST_F(DevToolsTest, FindsCatalogueFoldersOnLinux) {
    const struct {
        const char* name;
        Node tree;
        std::string home;
    } cases[] = {
        {"home folder", devHome("/home/me"), "/home/me"},
        {"whole disk", sized("/", {sized("home", {devHome("me")})}), "/home/me"},
    };
    for (const auto& c : cases) {
        // In the second case the home folder is two levels below the root, so the search has to
        // walk down from "/" before it can look for a cache.
        const auto found = DevTools::cleanups(snapshot(c.tree), c.home, minimum);
        const std::string home = c.home;
        // Largest first; npm and pip tie at 100 MB and keep catalogue order. pnpm is exactly the
        // minimum and stays.
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"playwright", "/.cache/ms-playwright"}, {"gradle", "/.gradle/caches"}, {"homebrew", "/.cache/Homebrew"},
            {"uv", "/.cache/uv"}, {"yarn", "/.cache/yarn"}, {"npm", "/.npm/_cacache"}, {"pip", "/.cache/pip"},
            {"cargo", "/.cargo/registry/cache"}, {"go", "/.cache/go-build"}, {"bun", "/.bun/install/cache"},
            {"pnpm", "/.local/share/pnpm/store"},
        };
        // Fatal on purpose, since the loop below indexes found by the length of expected.
        ASSERT_EQ(found.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(found[i].id(), expected[i].first) << c.name;
            EXPECT_EQ(found[i].path, home + expected[i].second) << c.name;
        }
        EXPECT_EQ(found.back().size, minimum) << c.name;
        // The largest folder belongs to the last catalogue entry, which shows that size decides
        // the order first.
        EXPECT_EQ(found[0].target, DevTools::cleanups().back()) << c.name;
    }
}

TEST_F(DevToolsTest, NothingBelowTheMinimumOrMissing) {
    // No cache in the tree comes near 10,000 MB; the largest has 700.
    EXPECT_TRUE(DevTools::cleanups(snapshot(devHome("/home/me")), "/home/me", 10'000 * MB).empty());
    // A minimum of 0 separates the two reasons for absence: a folder that is missing must not turn
    // up as an entry of size 0.
    EXPECT_TRUE(DevTools::cleanups(snapshot(dir("/home/me", 5000 * MB)), "/home/me", 0).empty());
    // Another home folder's caches are not this user's.
    EXPECT_TRUE(DevTools::cleanups(snapshot(devHome("/home/other")), "/home/me", 0).empty());
}

// The kind is the exact, case-sensitive word before the first "--", and each further "--" becomes
// a slash. So "models---x" loses "models--" and keeps "-x", while "models----x" keeps "--x", which
// turns into "/x". Single dashes stay, as in "Llama-3-8B".
TEST(HuggingFaceFolderName, Table) {
    const struct {
        const char* name;
        std::optional<DevTools::HuggingFaceFolder> parsed;
    } cases[] = {
        {"models--meta-llama--Llama-3-8B", DevTools::HuggingFaceFolder{"meta-llama/Llama-3-8B", "Model"}},
        {"models--org--group--name", DevTools::HuggingFaceFolder{"org/group/name", "Model"}},
        {"datasets--squad", DevTools::HuggingFaceFolder{"squad", "Dataset"}},
        {"spaces--gradio--demo", DevTools::HuggingFaceFolder{"gradio/demo", "Space"}},
        {"models--", DevTools::HuggingFaceFolder{"", "Model"}},
        {"models----x", DevTools::HuggingFaceFolder{"/x", "Model"}},
        {"models---x", DevTools::HuggingFaceFolder{"-x", "Model"}},
        {"models", std::nullopt},
        {"Models--a--b", std::nullopt},
        {"model--a--b", std::nullopt},
        {"checkpoints--a", std::nullopt},
        {"--models--a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DevTools::parseHuggingFaceFolder(c.name), c.parsed) << c.name;
}

// The name is the last part that is not empty, and the owner is what stands before it. "a//b/"
// therefore gives "b" and "a". An owner can be present but empty, as for "/x", which differs from
// "squad" with no owner at all.
TEST(HuggingFaceItemNames, NameAndOwner) {
    const struct {
        const char* repo;
        const char* name;
        std::optional<std::string> owner;
    } cases[] = {
        {"meta-llama/Llama-3-8B", "Llama-3-8B", "meta-llama"},
        {"org/group/name", "name", "org/group"},
        {"squad", "squad", std::nullopt},
        {"", "", std::nullopt},
        {"/x", "x", ""},
        {"a//b/", "b", "a"},
        {"hub/weird", "weird", "hub"},
    };
    for (const auto& c : cases) {
        const HuggingFaceItem item{c.repo, "Model", "/p", 1};
        EXPECT_EQ(item.name(), c.name) << c.repo;
        EXPECT_EQ(item.owner(), c.owner) << c.repo;
    }
}

namespace {

// Holds the entries that must not be listed beside those that must. ".locks" is larger than two of
// the listed folders, so its absence is not a matter of size, and the hidden folder outside the
// hub is listed all the same. Plain files are left out in both places.
Node hfCache() {
    return sized("huggingface", {
        sized("hub", {dir("models--meta-llama--Llama-3-8B", 5000 * MB), dir("datasets--squad", 100 * MB),
                      dir("weird", 100 * MB), dir(".locks", 30 * MB), dir("models--", 25 * MB),
                      dir("Models--a--b", 22 * MB), file("version.txt", 21 * MB)}),
        dir("xet", 2000 * MB),
        dir(".hidden-dir", 100 * MB),
        file("token", 20 * MB),
    });
}

}  // namespace

TEST_F(DevToolsTest, HuggingFaceItems) {
    const struct {
        const char* name;
        Node tree;
        std::string home;
    } cases[] = {
        {"home folder", sized("/home/me", {sized(".cache", {hfCache()})}), "/home/me"},
        {"whole disk", sized("/", {sized("home", {sized("me", {sized(".cache", {hfCache()})})})}), "/home/me"},
    };
    for (const auto& c : cases) {
        const std::string cache = c.home + "/.cache/huggingface";
        // Largest first, stable: the three 100 MB items keep their stored order (hub first, then .hidden-dir).
        const std::vector<HuggingFaceItem> expected = {
            {"meta-llama/Llama-3-8B", "Model", cache + "/hub/models--meta-llama--Llama-3-8B", 5000 * MB},
            {"xet", "Cache folder", cache + "/xet", 2000 * MB},
            {"squad", "Dataset", cache + "/hub/datasets--squad", 100 * MB},
            {"hub/weird", "Cache folder", cache + "/hub/weird", 100 * MB},
            {".hidden-dir", "Cache folder", cache + "/.hidden-dir", 100 * MB},
            {"", "Model", cache + "/hub/models--", 25 * MB},
            {"hub/Models--a--b", "Cache folder", cache + "/hub/Models--a--b", 22 * MB},
        };
        EXPECT_EQ(DevTools::huggingFace(snapshot(c.tree), c.home), expected) << c.name;
    }
    // The size of ".cache" alone gives nothing to list; the huggingface folder has to be a node in
    // the tree.
    EXPECT_TRUE(DevTools::huggingFace(snapshot(sized("/home/me", {dir(".cache", 900 * MB)})), "/home/me").empty());
    EXPECT_TRUE(DevTools::huggingFace(snapshot(dir("/home/me", 900 * MB)), "/home/me").empty());
}
