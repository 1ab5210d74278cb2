#pragma once

#include <string>
#include <string_view>

namespace marrowfen::Platform {

// Maps a home-relative place of the other platform (".Trash", "Library/Caches/pip") to its
// freedesktop counterpart (".local/share/Trash", ".cache/pip"). Places with no counterpart
// come back unchanged. XDG_DATA_HOME and XDG_CACHE_HOME count when they point inside `home`.
std::string mapHomeRelative(std::string_view relative, std::string_view home);

// $XDG_DATA_HOME or ~/.local/share; $XDG_CONFIG_HOME or ~/.config; $XDG_CACHE_HOME or ~/.cache.
std::string dataHome(std::string_view home);
std::string configHome(std::string_view home);
std::string cacheHome(std::string_view home);

// The user's home folder: $HOME, else the password database.
std::string homeFolder();

}  // namespace marrowfen::Platform
