#pragma once

// Pulls the statically linked QML modules (the kit's theme and controls, the app's views,
// the notices) into an executable. Include it in exactly one source file of each program or test that
// loads QML, and link `marrowfen_qml`.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuenbyThemePlugin)
Q_IMPORT_QML_PLUGIN(QuenbyUIPlugin)
Q_IMPORT_QML_PLUGIN(MarrowfenPlugin)
Q_IMPORT_QML_PLUGIN(AppServicesPlugin)
