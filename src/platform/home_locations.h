#pragma once

#include <string>
#include <string_view>

namespace marrowfen::Platform {

// A home-relative place in its freedesktop form (".local/share/Trash", ".cache/pip") where
// this user keeps it: below ".local/share" and ".cache", XDG_DATA_HOME and XDG_CACHE_HOME
// take the defaults' place when they point inside `home`. Other places come back unchanged.
std::string xdgPlace(std::string_view relative, std::string_view home);

// $XDG_DATA_HOME or ~/.local/share; $XDG_CONFIG_HOME or ~/.config; $XDG_CACHE_HOME or ~/.cache.
std::string dataHome(std::string_view home);
std::string configHome(std::string_view home);
std::string cacheHome(std::string_view home);

// The user's home folder: $HOME, else the password database.
std::string homeFolder();

}  // namespace marrowfen::Platform
