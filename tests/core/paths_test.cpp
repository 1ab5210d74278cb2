/*
 * Pins down how the path helpers treat slashes and folder boundaries, on literal strings alone, so
 * no tree is set up.
 */
#include <gtest/gtest.h>

#include "core/paths.h"

using namespace marrowfen;

TEST(Paths, DisplayUsesTildeOnlyAtFolderBoundary) {
    // "/home/meadow" begins with the home's eight characters, but an "a" follows instead of a
    // slash or the end, so it stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/me/Videos", "~/Videos"},
        {"/home/me", "~"},
        {"/home/meadow", "/home/meadow"},
        {"/", "/"},
        {"/home/me/", "~/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Paths::display(in, "/home/me"), out) << in;
}

TEST(Paths, JoinAddsOneSlash) {
    EXPECT_EQ(Paths::join("/", "Users"), "/Users");
    EXPECT_EQ(Paths::join("/Users", "me"), "/Users/me");
    EXPECT_EQ(Paths::join("/Users/", "me"), "/Users/me");
}

TEST(Paths, InsideWorksForRootsEndingInSlash) {
    // Appending a slash to this root before comparing prefixes would give "//", which matches
    // nothing here.
    EXPECT_TRUE(Paths::isInside("/home/a", "/"));
    EXPECT_TRUE(Paths::isInside("/home/a", "/home"));
    // A folder counts as inside itself.
    EXPECT_TRUE(Paths::isInside("/home", "/home"));
    EXPECT_FALSE(Paths::isInside("/homer", "/home"));
    EXPECT_FALSE(Paths::isInside("/", "/home"));
}

TEST(Paths, LastComponentAndParent) {
    EXPECT_EQ(Paths::lastComponent("/Users/me/Movies/clip.mov"), "clip.mov");
    EXPECT_EQ(Paths::lastComponent("/a/b/"), "b");
    EXPECT_EQ(Paths::parent("/a/b"), "/a");
    // The parent of a top-level folder keeps its slash rather than becoming empty.
    EXPECT_EQ(Paths::parent("/a"), "/");
}
