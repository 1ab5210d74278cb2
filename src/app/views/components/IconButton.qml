import QtQuick
import QtQuick.Controls.Basic
import QuenbyTheme

// The app's square symbol button: a 12-pt symbol in Theme.secondary, mirrored left to right
// when `flipped`, centred in a 26-pt square that fills with Theme.button under the pointer.
// `help` is its tool tip. No disabled look of its own.
AbstractButton {
    id: control

    property string symbol
    property string help
    property bool flipped: false

    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    hoverEnabled: true

    contentItem: Symbol {
        name: control.symbol
        size: 12
        color: Theme.secondary
        transform: Scale {
            origin.x: control.width / 2
            xScale: control.flipped ? -1 : 1
        }
    }

    background: Rectangle {
        radius: 7
        color: control.hovered ? Theme.button : "transparent"
    }

    ToolTip {
        visible: control.hovered && control.help !== ""
        delay: 600
        padding: 6
        contentItem: Text {
            text: control.help
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.ink
        }
        background: Rectangle {
            radius: 6
            color: Theme.card
            border.width: 1
            border.color: Theme.border
        }
    }
}
