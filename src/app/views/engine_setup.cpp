/*
 * Readies a QML engine for the app's modules; call it before loading documents that import them.
 */
#include "app/views/engine_setup.h"

#include <QQmlEngine>

#include "app/presenters/symbols.h"

namespace marrowfen::Views {

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    marrowfen::Symbols::ensureFontLoaded();
}

}  // namespace marrowfen::Views
