#pragma once

namespace marrowfen {

// Whether the desktop composites windows, so a window with an alpha channel shows what lies
// behind its transparent pixels: on X, a compositing manager owns the screen's _NET_WM_CM_S
// selection; Wayland always composites. Without one an ARGB window's transparent pixels show
// as black or stale screen contents.
bool compositingActive();

}  // namespace marrowfen
