#pragma once

#include <optional>

#include "app/model/preferences.h"

namespace marrowfen {

// What switching to a presence does, as steps the shell carries out in this order.
struct PresenceSteps {
    bool changed = false;         // false: nothing at all happens
    bool hideWindow = false;      // order the main window out (no close, no state reset)
    bool hidePanel = false;       // order the panel out (no state reset)
    bool clearBadge = false;
    bool installTray = false;
    bool removeTray = false;
    bool showPanelLater = false;  // the panel shows 0.3 s later (a later switch to the tray)
    bool showWindowNow = false;   // the window shows at once (a later switch to the window)

    bool operator==(const PresenceSteps&) const = default;
};

// The panel re-shows this long after a switch to the tray, once the icon has settled.
inline constexpr double panelAfterSwitchSeconds = 0.3;

// `applied` is the presence applied last, empty before the first call. The first call only
// sets up the surface; later calls re-show the user interface on the new surface; the same
// presence again does nothing.
PresenceSteps presenceSteps(std::optional<AppPresence> applied, AppPresence wanted);

}  // namespace marrowfen
