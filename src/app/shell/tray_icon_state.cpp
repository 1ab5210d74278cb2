/*
 * Derives what the tray icon and launcher badge show from one reading, as plain data.
 */
#include "app/shell/tray_icon_state.h"

#include "app/model/locale_format.h"
#include "app/presenters/status_figure.h"

namespace marrowfen {

TrayIconState trayIconState(SpaceLevel level, bool showFreeSpace, const std::optional<VolumeStatus>& volume,
                                AppPresence presence) {
    TrayIconState state;
    state.tint = level;
    if (volume) {
        if (showFreeSpace || level != SpaceLevel::ok) {
            state.variant = StatusIconVariant::figure;
            state.figure = statusFigureText(volume->free);
        }
        state.tooltip = formatBytes(volume->free) + QStringLiteral(" free of ") + formatBytes(volume->total);
    }
    if (presence == AppPresence::dock) {
        // Set even while the level is ok, since an empty optional would leave an earlier badge
        // standing.
        Desktop::LauncherBadge badge;
        if (volume && level != SpaceLevel::ok) {
            // Integer division drops the fraction: 4'999'999'999 bytes free counts as 4. A
            // negative figure counts as 0.
            badge.count = volume->free < 0 ? 0 : volume->free / 1'000'000'000;
            badge.countVisible = true;
            badge.urgent = level == SpaceLevel::critical;
        }
        state.badge = badge;
    }
    return state;
}

}  // namespace marrowfen
