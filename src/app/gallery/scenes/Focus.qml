import QtQuick
import QuenbyTheme
import Marrowfen

// Keyboard focus as it shows: the root view over a scanned home with the focus ring on the
// selected tab ("tab"), on Scan now ("button") or on the first row of Large files ("row",
// its action strip showing as under the pointer).
Rectangle {
    id: scene
    required property string variant
    required property QtObject model

    color: Theme.chrome

    RootView {
        id: root
        anchors.fill: parent
        model: scene.model
        windowed: false
    }

    function find(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found) return found
        }
        return null
    }

    Component.onCompleted: if (variant === "row") model.navigation.tab = Tab.Files

    // Once the scene is in its window, as a Tab press would.
    Timer {
        interval: 1
        running: true
        onTriggered: {
            const target = scene.find(root, scene.variant === "tab" ? "tab:Overview"
                                            : scene.variant === "button" ? "scanNowButton" : "rowFocus")
            if (target) target.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
