#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowfen::Platform {

// The folders named by the lines of a user-dirs.dirs text, as written there with "$HOME" and
// "${HOME}" put in (not normalised, links not resolved). Each line is read on its own, as
// GLib's reader takes it (blanks before the name and around "=", anything after the last
// quote) and as the shell would source it (the first closing quote, backslash escapes,
// "${HOME}", single quotes, "export", no quotes at all); a line both read differently gives
// both. A line that is neither never stops the others from being read. Only absolute paths
// come back; order is the file's, duplicates kept.
std::vector<std::string> userDirsFolders(std::string_view text, std::string_view home);

// `path` with "//", "." and ".." folded on the text alone ("/a/x/../b" -> "/a/b", ".." of "/"
// stays "/"). Nothing when it is not absolute or holds a NUL.
std::optional<std::string> lexicallyNormal(std::string_view path);

}  // namespace marrowfen::Platform
