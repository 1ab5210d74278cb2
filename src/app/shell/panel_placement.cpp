/*
 * Computes the panel's position from an anchor, either the icon's rectangle or a one-pixel one at
 * the pointer, and the screen that holds the anchor's centre.
 */
#include "app/shell/panel_placement.h"

#include <algorithm>

namespace marrowfen {

QPoint panelOrigin(const std::optional<QRect>& icon, QPoint pointer, const std::vector<QRect>& screens,
                   QSize panel) {
    const QRect anchor = icon && icon->isValid() ? *icon : QRect(pointer, QSize(1, 1));
    const QPoint centre = anchor.center();
    QRect screen = anchor;
    if (!screens.empty()) {
        screen = screens.front();
        // Qt's QRect::right() is left + width - 1, so contains() is the exact test.
        auto holding = std::find_if(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(centre); });
        if (holding != screens.end()) screen = *holding;
    }
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();

    const int centred = anchor.x() + anchor.width() / 2 - panel.width() / 2;
    // The outer min lets the right edge win. With a 24 px icon at x 1800 on a 1920 px screen
    // starting at 0, a 460 px panel centres at 1582 and is pulled back to 1452.
    const int x = std::min(screenRight - panel.width() - panelEdgeMargin,
                           std::max(centred, screen.x() + panelEdgeMargin));

    const bool lowerHalf = centre.y() >= screen.y() + screen.height() / 2;
    int y = lowerHalf ? anchor.y() - panelIconGap - panel.height() : anchor.y() + anchor.height() + panelIconGap;
    // clamp needs a lower bound that is not above the upper one, hence the height test.
    if (panel.height() <= screen.height()) y = std::clamp(y, screen.y(), screenBottom - panel.height());
    return {x, y};
}

}  // namespace marrowfen
