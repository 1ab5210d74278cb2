/*
 * Runs tables of paths and strings through two text helpers, one that folds an absolute path and
 * one that splits at a separator. No file is touched, so the paths need not exist.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "platform/split.h"

using marrowfen::Platform::foldedAbsolute;
using marrowfen::Platform::splitNonEmpty;

// A ".." is refused rather than folded: after a symbolic link, dropping the name before it could
// point to another folder. Names such as "..ada" and "..." are ordinary. The explicit length 14
// keeps the text behind the NUL in the string.
TEST(PathText, FoldsSlashesAndDotsButNeverDotDot) {
    const struct {
        std::string path;
        std::optional<std::string> folded;
    } cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"/./", "/"},
        {"/home/ada", "/home/ada"},
        {"//home///ada/", "/home/ada"},
        {"/home/./ada/.", "/home/ada"},
        {"/home/.ada", "/home/.ada"},
        {"/home/..ada/...", "/home/..ada/..."},
        {"/home/ada/..", std::nullopt},
        {"/home/../etc", std::nullopt},
        {"home/ada", std::nullopt},
        {"", std::nullopt},
        {"./ada", std::nullopt},
        {std::string("/home/ada\0/etc", 14), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(foldedAbsolute(c.path), c.folded) << c.path;
}

TEST(PathText, SplitDropsEmptyPieces) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(splitNonEmpty("//a/./b/", '/'), (Pieces{"a", ".", "b"}));
    EXPECT_EQ(splitNonEmpty("\nline one\n\n\nline two", '\n'), (Pieces{"line one", "line two"}));
    EXPECT_EQ(splitNonEmpty("plain", '/'), (Pieces{"plain"}));
    EXPECT_TRUE(splitNonEmpty("", '/').empty());
    EXPECT_TRUE(splitNonEmpty("///", '/').empty());
}
