#pragma once

class QQmlEngine;

namespace marrowfen::Views {

// Makes the app's QML modules importable in `engine`: they live in the program's resources
// under qrc:/qt/qml. Also loads the symbol font when fontconfig does not list it.
void prepareEngine(QQmlEngine& engine);

}  // namespace marrowfen::Views
