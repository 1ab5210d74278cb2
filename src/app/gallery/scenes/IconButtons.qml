import QtQuick
import QtQuick.Layouts
import Marrowfen

// Icon buttons: at rest, with the pointer on the first (variant "hovered"), and the flipped
// one beside its plain twin.
Item {
    required property string variant

    RowLayout {
        anchors.centerIn: parent
        spacing: 8
        IconButton {
            objectName: variant === "hovered" ? "hoverTarget" : ""
            symbol: "gearshape"
            help: "Settings"
        }
        IconButton { symbol: "chevron.right"; help: "Forward" }
        IconButton { symbol: "chevron.right"; help: "Back"; flipped: true }
        IconButton { symbol: "arrow.clockwise"; help: "Rescan" }
        IconButton { symbol: "xmark"; help: "Close" }
    }
}
