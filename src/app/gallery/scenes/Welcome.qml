import QtQuick
import Marrowfen
import QuenbyTheme

// The very first opening: the top bar and the welcome page. The ctest view_gallery_large_text
// also draws it with fonts at 1.25×.
Rectangle {
    id: scene
    required property string variant
    required property QtObject model

    color: Theme.chrome

    RootView {
        anchors.fill: parent
        model: scene.model
        windowed: false
    }
}
