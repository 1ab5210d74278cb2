#pragma once

#include "core/date.h"

namespace marrowfen {

// A click on the tray icon this soon after the panel hid leaves it closed: the click that
// took the focus away (and so hid the panel) must not open it again.
inline constexpr double panelReopenDelaySeconds = 0.25;

// Whether a click on the tray icon opens the hidden panel: only strictly more than 0.25 s
// after it last hid. A clock that went backwards does not lock the panel out.
bool panelMayOpen(Date now, Date closedAt);

// What Escape does in the panel or the window, first match wins.
enum class EscapeStep {
    clearConfirmation,  // a pending confirmation is dismissed
    leaveSettings,      // the settings page slides back to the main page
    close,              // the panel hides
    nothing,            // the main window stays as it is
};

EscapeStep escapeStep(bool hasConfirmation, bool showingSettings, bool canClose);

}  // namespace marrowfen
