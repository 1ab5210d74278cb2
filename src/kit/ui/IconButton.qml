pragma ComponentBehavior: Bound
import QtQuick
import QuenbyTheme
import QuenbyUI

// The kit's square symbol button: the symbol at `symbolSize` points (13 unless told), centred
// in a `size` square that turns Theme.button under the pointer and mirrored left to right when
// `flipped`. Colour `tint` when one is given, else Theme.secondary; disabled: Theme.tertiary
// at 0.6, no hover look, no clicks. `help` is its tool tip, shown as it stands.
ButtonBase {
    id: control

    property string symbol
    property string help
    property real size: 22
    property real symbolSize: 13
    property bool flipped: false
    // Unset means no tint.
    property var tint: undefined

    implicitWidth: size
    implicitHeight: size
    padding: 0
    horizontalPadding: 0
    verticalPadding: 0
    hoverEnabled: true
    font: KitSymbols.font(symbolSize, Font.Medium)
    // Screen readers say the tool tip: the symbol itself has no words.
    Accessible.name: help

    contentItem: Text {
        text: KitSymbols.glyph(control.symbol)
        textFormat: Text.PlainText
        font: control.font
        color: !control.enabled ? Qt.alpha(Theme.tertiary, 0.6)
             : control.tint !== undefined ? control.tint : Theme.secondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        transform: Scale {
            origin.x: control.width / 2
            xScale: control.flipped ? -1 : 1
        }
    }

    background: Rectangle {
        radius: 7
        color: control.hovered && control.enabled ? Theme.button : "transparent"
        FocusRing { shown: control.visualFocus; radius: 7 }
    }

    // The tool tip is made on the first hover: most buttons are never pointed at.
    property HelpBubble tip: null
    onHoveredChanged: if (hovered && help !== "" && !tip) tip = tipComponent.createObject(control)

    Component {
        id: tipComponent
        HelpBubble {
            visible: control.hovered && control.help !== ""
            text: control.help
        }
    }
}
