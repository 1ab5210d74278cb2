import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

// Icon buttons: at rest, with the pointer on the first (variant "hovered"), and the flipped
// one beside its plain twin.
Item {
    required property string variant

    RowLayout {
        anchors.centerIn: parent
        spacing: 8
        IconButton {
            size: 26
            symbolSize: 12
            objectName: variant === "hovered" ? "hoverTarget" : ""
            symbol: "settings"
            help: "Settings"
        }
        IconButton { size: 26; symbolSize: 12; symbol: "chevron_right"; help: "Forward" }
        IconButton { size: 26; symbolSize: 12; symbol: "chevron_right"; help: "Back"; flipped: true }
        IconButton { size: 26; symbolSize: 12; symbol: "refresh"; help: "Rescan" }
        IconButton { size: 26; symbolSize: 12; symbol: "close"; help: "Close" }
    }
}
