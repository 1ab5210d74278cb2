/*
 * Compares two presences and returns flags for the caller to act on; no surface is touched here.
 */
#include "app/shell/presence_switch.h"

namespace marrowfen {

PresenceSteps presenceSteps(std::optional<AppPresence> applied, AppPresence wanted) {
    PresenceSteps steps;
    // An empty `applied` is unequal to either presence, so the first call goes on.
    if (applied == wanted) return steps;
    const bool first = !applied.has_value();
    steps.changed = true;
    if (wanted == AppPresence::menuBar) {
        steps.hideWindow = true;
        steps.clearBadge = true;
        steps.installTray = true;
        steps.showPanelLater = !first;
    } else {
        steps.hidePanel = true;
        steps.removeTray = true;
        steps.showWindowNow = !first;
    }
    return steps;
}

}  // namespace marrowfen
