#pragma once

#include <functional>

#include "app/shell/shell_hosts.h"

class QQuickWindow;
class QWindow;

namespace marrowfen {

// The keyboard shortcuts of a surface: Escape, and Ctrl+, Ctrl+Q Ctrl+H Ctrl+W Ctrl+M as
// window commands, taken before any item of the window sees the key. They live as long as the
// window. While a pop-up (a row's menu, a picker's list) is open, Escape is the pop-up's: it
// closes only that.
void installWindowShortcuts(QWindow* window, std::function<void()> escape,
                            std::function<void(WindowCommand)> command);

// Whether a pop-up other than a tool tip is open in the window.
bool popupOpen(QQuickWindow* window);

// Closes every pop-up open in the window, so none is still open when it shows again.
void closePopups(QQuickWindow* window);

// Puts the keyboard on the first control of the window's content, without the focus ring a
// key press would show.
void focusFirstControl(QQuickWindow* window);

}  // namespace marrowfen
