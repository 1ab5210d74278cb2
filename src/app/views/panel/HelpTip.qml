pragma ComponentBehavior: Bound
import QtQuick
import QuenbyUI

// A hover help text in the app's look, shown after the pointer rests on its parent a moment.
// Put it inside the item it explains, with `shows` bound to that item's hover. The tool tip
// itself is made on the first hover: most sessions never point at it.
Item {
    id: help

    property string text
    property bool shows: false
    property HelpBubble tip: null

    onShowsChanged: if (shows && text !== "" && !tip) tip = tipComponent.createObject(help.parent)

    Component {
        id: tipComponent
        HelpBubble {
            visible: help.shows && help.text !== ""
            text: help.text
        }
    }
}
