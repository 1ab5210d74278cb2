#pragma once

#include <map>
#include <string>

namespace marrowfen::BundleInfo {

// Keys of the information dictionary that the build compiles in.
inline constexpr const char* identifierKey = "CFBundleIdentifier";
inline constexpr const char* versionKey = "CFBundleShortVersionString";
inline constexpr const char* displayNameKey = "CFBundleDisplayName";
inline constexpr const char* siteKey = "QuenbyAppsSite";
inline constexpr const char* slugKey = "QuenbyAppsSlug";
inline constexpr const char* updateFeedKey = "UpdateFeedURL";

// The dictionary as the build configured it (CMake cache variables MARROWFEN_BUNDLE_*).
// Keys configured empty are absent, so the features that need them stay off.
const std::map<std::string, std::string>& dictionary();

// The bundle identifier, or empty when the build names none.
std::string identifier();
// The id the desktop knows the program by: its desktop file's and its installed icon's name
// (the identifier, else "marrowfen").
std::string applicationId();

}  // namespace marrowfen::BundleInfo
