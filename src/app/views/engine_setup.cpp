/*
 * Readies an engine for the app's QML; call before loading any that imports its modules.
 */
#include "app/views/engine_setup.h"

#include <QQmlEngine>

#include "kit/ui/symbols.h"

namespace marrowfen::Views {

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    quenby::Symbols::ensureFontLoaded();
}

}  // namespace marrowfen::Views
