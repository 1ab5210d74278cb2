/*
 * Ties the windows to the installed desktop file and icon through one shared id.
 */
#include "app/shell/window_identity.h"

#include <QGuiApplication>
#include <QIcon>

#include "app/model/bundle_info.h"
#include "app/model/space_level.h"
#include "app/presenters/status_icon.h"

namespace marrowfen {

QString desktopFileId() {
    const QString identifier = QString::fromStdString(BundleInfo::identifier());
    return identifier.isEmpty() ? QStringLiteral("marrowfen") : identifier;
}

void applyWindowIdentity() {
    const QString id = desktopFileId();
    QGuiApplication::setDesktopFileName(id);
    QIcon icon = QIcon::fromTheme(id);
    // A theme without an icon of that name gives a null icon, so the drawn one stands in.
    if (icon.isNull()) icon = StatusIcon::icon(SpaceLevel::ok);
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace marrowfen
