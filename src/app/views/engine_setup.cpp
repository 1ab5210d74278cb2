#include "app/views/engine_setup.h"

#include <QQmlEngine>

namespace marrowfen::Views {

void prepareEngine(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

}  // namespace marrowfen::Views
