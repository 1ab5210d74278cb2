/*
 * Passes the logo and usage bar geometry on to QML without keeping any state; the logo's parts
 * become maps because QML reads those by key.
 */
#include "app/views/view_rules.h"

#include <QVariantMap>

#include "app/presenters/usage_bar.h"
#include "core/logo_geometry.h"

namespace marrowfen::Views {

QVariantList LogoGeometry::parts(double width, double height) const {
    QVariantList placed;
    // The full qualification is needed: inside this method a bare LogoGeometry names the QML class
    // itself.
    for (const LogoPart& part : marrowfen::LogoGeometry::parts(LogoRect{0, 0, width, height}, false)) {
        placed.append(QVariantMap{
            {QStringLiteral("x"), part.rect.x},
            {QStringLiteral("y"), part.rect.y},
            {QStringLiteral("width"), part.rect.width},
            {QStringLiteral("height"), part.rect.height},
            {QStringLiteral("radius"), part.cornerRadius()},
            {QStringLiteral("ceiling"), part.isCeiling},
        });
    }
    return placed;
}

double UsageBarGeometry::fillWidth(double fraction, double width, double height) const {
    return UsageBar::fillWidth(fraction, width, height);
}

}  // namespace marrowfen::Views
