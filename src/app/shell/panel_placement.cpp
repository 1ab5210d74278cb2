/*
 * Computes the panel's rectangle from the tray icon, or from a one-pixel anchor at the pointer
 * when there is no valid icon rectangle. The screen holding the anchor's centre sets the limits,
 * or the first screen when none holds it. The panel opens below an anchor in the upper half and
 * above one in the lower half.
 */
#include "app/shell/panel_placement.h"

#include <algorithm>

namespace marrowfen {

QRect panelGeometry(const std::optional<QRect>& icon, QPoint pointer, const std::vector<QRect>& screens, QSize page) {
    const QRect anchor = icon && icon->isValid() ? *icon : QRect(pointer, QSize(1, 1));
    const QPoint centre = anchor.center();
    const bool known = !screens.empty();
    QRect screen = anchor;
    if (known) {
        screen = screens.front();
        // Qt's QRect::right() is left + width - 1, so contains() is the exact test.
        auto holding = std::find_if(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(centre); });
        if (holding != screens.end()) screen = *holding;
    }
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();

    const int centred = anchor.x() + anchor.width() / 2 - page.width() / 2;
    // The right-hand limit is applied last, so it wins when the page is too wide for both margins.
    const int x = std::min(screenRight - page.width() - panelEdgeMargin,
                           std::max(centred, screen.x() + panelEdgeMargin));

    const bool lowerHalf = centre.y() >= screen.y() + screen.height() / 2;
    const int below = anchor.y() + anchor.height() + panelIconGap;
    int height = page.height();
    if (known && screen.height() < page.height()) {
        // The room between the anchor and the screen's far edge, so the panel leaves the icon free.
        const int room = lowerHalf ? anchor.y() - panelIconGap - screen.y() : screenBottom - below;
        height = std::clamp(room, 1, screen.height());
    }
    int y = lowerHalf ? anchor.y() - panelIconGap - height : below;
    // The height never exceeds a known screen's by now, so the upper bound can't fall below the
    // lower one, as std::clamp requires.
    if (known) y = std::clamp(y, screen.y(), screenBottom - height);
    return {x, y, page.width(), height};
}

}  // namespace marrowfen
