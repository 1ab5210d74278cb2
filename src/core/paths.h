#pragma once

#include <string>
#include <string_view>

#include "platform/path_text.h"

namespace marrowfen::Paths {

// parent + "/" + name, with no second slash when parent already ends in "/".
inline std::string join(std::string_view parent, std::string_view name) { return Platform::joinPath(parent, name); }

// The path with "~" for `home` at a folder boundary.
std::string display(std::string_view path, std::string_view home);

// True when `path` is `root` or lies below it. Works for roots ending in "/" (root "/").
bool isInside(std::string_view path, std::string_view root);

// Last component, ignoring trailing slashes ("/a/b/" -> "b", "/" -> "/").
std::string lastComponent(std::string_view path);

// Everything before the last component, without a trailing slash ("/a/b" -> "/a", "/a" -> "/").
std::string parent(std::string_view path);

}  // namespace marrowfen::Paths
