#pragma once

class QQmlEngine;

namespace marrowfen::Views {

// Makes the app's QML modules importable in `engine`: they live in the program's resources
// under qrc:/qt/qml.
void prepareEngine(QQmlEngine& engine);

}  // namespace marrowfen::Views
