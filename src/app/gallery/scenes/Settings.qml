import QtQuick
import Marrowfen
import QuenbyTheme

// The settings page over a real model, in the tray presence (with the free-space switch) or
// the window presence, in a default build; `feed` is a build with an update feed (the Updates
// card), `feedAndUsage` one that also names a usage endpoint (the usage switch).
Rectangle {
    id: scene
    required property string variant
    required property QtObject model

    color: Theme.canvas

    Component.onCompleted: model.prefs.presence = variant === "window" ? AppPresence.Dock : AppPresence.MenuBar

    SettingsView {
        id: page
        anchors.fill: parent
        model: scene.model
        usageOffered: scene.variant === "feedAndUsage"
    }
}
