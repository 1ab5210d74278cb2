#pragma once

#include <functional>

#include "app/shell/shell_hosts.h"

class QWindow;

namespace marrowfen {

// The keyboard shortcuts of a surface: Escape, and Ctrl+, Ctrl+Q Ctrl+H Ctrl+W Ctrl+M as
// window commands, taken before any item of the window sees the key. They live as long as the
// window.
void installWindowShortcuts(QWindow* window, std::function<void()> escape,
                            std::function<void(WindowCommand)> command);

}  // namespace marrowfen
