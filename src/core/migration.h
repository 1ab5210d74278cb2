#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_defaults.h"

namespace marrowfen::Migration {

// The settings carried over, in this order; "hasStarted" tells that a product's settings were used.
inline constexpr std::array<std::string_view, 6> settingKeys = {
    "warningThresholdGB", "scope", "scanIntervalHours", "showFreeSpaceInMenuBar", "presence", "hasStarted"};

inline constexpr std::string_view formerFolderName = "Loftmere";
inline constexpr std::string_view currentFolderName = "Marrowfen";

struct Result {
    bool copiedSettings = false;
    bool movedHistory = false;
    std::optional<std::string> error;  // why the history folder could not be moved

    friend bool operator==(const Result&, const Result&) = default;
};

// Carries the former product's settings and history over, once. Settings are copied when the
// current defaults have no "hasStarted" and the former ones have it (whatever its value). The
// folder "<supportDirectory>/Loftmere" is moved to ".../Marrowfen" when it is a folder (a file
// is not moved; a link to a folder moves as the link) and nothing at all is at the new path.
// Run first at start-up, before the preferences register their defaults. `supportDirectory`
// is Platform::dataHome(home); `oldDefaults` is null when the former store cannot be opened.
Result fromLoftmere(Platform::UserDefaults& defaults, Platform::UserDefaults* oldDefaults,
                    std::string_view supportDirectory);

}  // namespace marrowfen::Migration
