#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace marrowfen {

// Gaps between the panel and the icon, and between the panel and the screen's edges.
inline constexpr int panelIconGap = 6;
inline constexpr int panelEdgeMargin = 8;

// Where the panel goes and how tall it is, in global logical coordinates (y grows downwards).
// `icon` is the tray icon's rectangle; a tray that tells none (StatusNotifierItem) gives the
// pointer instead. The panel lies on the screen (available area) that holds the anchor,
// centred under it, at least 8 px inside the left and right edges (the right edge wins on a
// screen too narrow for both); 6 px below the anchor, or above it when the anchor lies in the
// screen's lower half, and kept inside the screen from top to bottom. It is `page` tall where
// the screen is; on a screen shorter than that it takes the room on its side of the anchor
// and never more than the screen, and its width stays. `screens` lists the screens' available
// areas, the primary screen first; none: the anchor itself stands for the screen.
QRect panelGeometry(const std::optional<QRect>& icon, QPoint pointer, const std::vector<QRect>& screens, QSize page);

}  // namespace marrowfen
