#pragma once

#include <optional>
#include <string>
#include <string_view>

// Paths as text: nothing here looks at the disk.
namespace marrowfen::Platform {

// `parent` + "/" + `name`, with no second slash when `parent` already ends in one.
std::string joinPath(std::string_view parent, std::string_view name);

// The absolute path with repeated slashes and "." components folded ("//a/./b/" -> "/a/b",
// "/" stays "/"). Nothing when it is not absolute, holds ".." (folding it would need the disk:
// the folder before it may be a link) or holds a NUL (the system would end the path there and
// name another place).
std::optional<std::string> foldedAbsolute(std::string_view path);

}  // namespace marrowfen::Platform
