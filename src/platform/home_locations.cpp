/*
 * Works out where a user's data, settings and caches lie from environment variables, with defaults
 * under the home folder. The variables are read again on each call, and a value that is not an
 * absolute path is passed over. One helper gives a place relative to home and so needs the value
 * to lie inside it; the other gives an absolute path and takes a value anywhere.
 */
#include "platform/home_locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace marrowfen::Platform {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A lone "/" survives, while "/home/u//" becomes "/home/u".
std::string stripTrailing(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// XDG_*_HOME relative to home when it lies inside it, else the default.
std::string xdgRelative(const char* variable, std::string_view fallback, std::string_view home) {
    std::string value = stripTrailing(env(variable));
    std::string h = stripTrailing(std::string(home));
    // With home "/home/u", "/home/u/data" gives "data"; "/home/u2/data" fails the slash test, and
    // home itself fails the size test.
    if (!value.empty() && value.front() == '/' && value.size() > h.size() + 1 &&
        value.compare(0, h.size(), h) == 0 && value[h.size()] == '/')
        return value.substr(h.size() + 1);
    return std::string(fallback);
}

bool startsAtBoundary(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix) && (s.size() == prefix.size() || s[prefix.size()] == '/');
}

std::string xdgAbsolute(const char* variable, std::string_view fallback, std::string_view home) {
    std::string value = stripTrailing(env(variable));
    if (!value.empty() && value.front() == '/') return value;
    std::string out = stripTrailing(std::string(home));
    // A home of "/" already ends in the separator, so ".cache" gives "/.cache".
    if (out != "/") out.push_back('/');
    out.append(fallback);
    return out;
}

}  // namespace

std::string xdgPlace(std::string_view relative, std::string_view home) {
    const std::vector<std::pair<std::string_view, std::string>> table = {
        {".local/share", xdgRelative("XDG_DATA_HOME", ".local/share", home)},
        {".cache", xdgRelative("XDG_CACHE_HOME", ".cache", home)},
    };
    for (const auto& [from, to] : table) {
        // If ".cache" maps to "var/cache", then ".cache/pip" becomes "var/cache/pip".
        if (startsAtBoundary(relative, from)) return to + std::string(relative.substr(from.size()));
    }
    return std::string(relative);
}

std::string dataHome(std::string_view home) { return xdgAbsolute("XDG_DATA_HOME", ".local/share", home); }
std::string configHome(std::string_view home) { return xdgAbsolute("XDG_CONFIG_HOME", ".config", home); }
std::string cacheHome(std::string_view home) { return xdgAbsolute("XDG_CACHE_HOME", ".cache", home); }

std::string homeFolder() {
    std::string home = stripTrailing(env("HOME"));
    if (!home.empty()) return home;
    // getpwuid returns static storage that a later lookup may overwrite, so the folder is copied
    // into a string at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return stripTrailing(pw->pw_dir);
    return "/";
}

}  // namespace marrowfen::Platform
