pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QuenbyTheme

// A hover help text in the app's look, shown after the pointer rests on its parent a moment.
// Put it inside the item it explains, with `shows` bound to that item's hover. The tool tip
// itself is made on the first hover: most sessions never point at it.
Item {
    id: help

    property string text
    property bool shows: false
    property ToolTip tip: null

    onShowsChanged: if (shows && text !== "" && !tip) tip = tipComponent.createObject(help.parent)

    Component {
        id: tipComponent
        ToolTip {
            id: tip
            visible: help.shows && help.text !== ""
            text: help.text
            delay: 600
            padding: 6
            contentItem: Text {
                text: tip.text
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
}
