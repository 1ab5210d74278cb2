import QtQuick
import Marrowfen
import QuenbyTheme

// The root view over a real model set up for `variant`: the stored history being read, the
// first scan with and without a known share, the tabs, a scan running, low and critical
// space, a long result line, the confirmation card, the settings page and the main window's
// form. Behind the panel lies the chrome colour, so its rounded corners show.
Rectangle {
    id: scene
    required property string variant
    required property QtObject model

    color: Theme.chrome

    RootView {
        anchors.fill: parent
        model: scene.model
        windowed: scene.variant === "windowed"
    }
}
