/*
 * Holds two decisions without state of their own: when a tray click may open the panel, and what
 * Escape does.
 */
#include "app/shell/panel_rules.h"

namespace marrowfen {

// AppDelegate starts closedAt far in the past, so the first click opens the panel.
bool panelMayOpen(Date now, Date closedAt) {
    const double elapsed = now.since(closedAt);
    return elapsed > panelReopenDelaySeconds || elapsed < 0;
}

EscapeStep escapeStep(bool hasConfirmation, bool showingSettings, bool canClose) {
    if (hasConfirmation) return EscapeStep::clearConfirmation;
    if (showingSettings) return EscapeStep::leaveSettings;
    return canClose ? EscapeStep::close : EscapeStep::nothing;
}

}  // namespace marrowfen
