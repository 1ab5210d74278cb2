/*
 * Turns a space level and an optional volume reading into what the status icon shows: tint,
 * figure, tooltip and, for the dock presence, a launcher badge. Without a reading the tint is
 * still set, but figure and tooltip stay as the state's defaults.
 */
#include "app/shell/status_item_state.h"

#include <QLocale>

#include "app/model/locale_format.h"

namespace marrowfen {

namespace {

// One decimal below 9.95 of the unit, whole figures from there on.
QString scaled(double value, const char* unit) {
    const QLocale locale;
    const QString number = value < 9.95 ? locale.toString(value, 'f', 1) : QString::number(qRound64(value));
    return number + QLatin1String(unit);
}

}  // namespace

QString shortFreeFigure(int64_t freeBytes) {
    const double bytes = freeBytes < 0 ? 0.0 : static_cast<double>(freeBytes);
    // Each limit sits where rounding would reach 1000, so 999.4e6 gives 999M while 999.5e6 moves
    // on to 1.0 (billions carry no letter).
    if (bytes < 999.5e6) return QString::number(qRound64(bytes / 1e6)) + QLatin1Char('M');
    if (bytes < 999.5e9) return scaled(bytes / 1e9, "");
    if (bytes < 999.5e12) return scaled(bytes / 1e12, "T");
    return scaled(bytes / 1e15, "P");
}

StatusItemState statusItemState(SpaceLevel level, bool showFreeSpace, const std::optional<VolumeStatus>& volume,
                                AppPresence presence) {
    StatusItemState state;
    state.tint = level;
    if (volume) {
        if (showFreeSpace || level != SpaceLevel::ok) {
            state.variant = StatusIconVariant::figure;
            state.figure = shortFreeFigure(volume->free);
        }
        state.tooltip = formatBytes(volume->free) + QStringLiteral(" free of ") + formatBytes(volume->total);
    }
    if (presence == AppPresence::dock) {
        Desktop::LauncherBadge badge;
        if (volume && level != SpaceLevel::ok) {
            // Whole billions, cut off rather than rounded: 1.96e9 free gives 1 here but 2.0 in the
            // figure.
            badge.count = volume->free < 0 ? 0 : volume->free / 1'000'000'000;
            badge.countVisible = true;
            badge.urgent = level == SpaceLevel::critical;
        }
        state.badge = badge;
    }
    return state;
}

}  // namespace marrowfen
