#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "app/model/preferences.h"
#include "app/model/space_level.h"
#include "core/volume_status.h"
#include "platform/desktop/launcher_entry.h"

namespace marrowfen {

// What the tray icon draws: the logo, or the short free-space figure in its place.
enum class StatusIconVariant { logo, figure };

// Everything the tray icon and the launcher badge show for one reading.
struct TrayIconState {
    StatusIconVariant variant = StatusIconVariant::logo;
    SpaceLevel tint = SpaceLevel::ok;  // ok: the panel's own foreground colour
    QString figure;                    // the short figure (statusFigureText); empty for the logo
    std::optional<QString> tooltip;    // nothing: leave the tooltip as it is
    // Only in window presence: the badge to show. Nothing: leave the badge alone.
    std::optional<Desktop::LauncherBadge> badge;

    bool operator==(const TrayIconState&) const = default;
};

// The tray and badge rule: the figure shows in place of the logo when the user asked for it
// or space is low; the colour follows the level; the tooltip tells free and total space; the
// badge (window presence only) counts whole gigabytes free, shows while the level is not ok
// and is urgent when critical.
TrayIconState trayIconState(SpaceLevel level, bool showFreeSpace, const std::optional<VolumeStatus>& volume,
                                AppPresence presence);

}  // namespace marrowfen
