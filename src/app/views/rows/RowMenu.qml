import QtQuick
import QtQuick.Controls.Basic
import QuenbyTheme

// The item row's context menu: a card-coloured popup with a hairline outline. It takes the
// keyboard while open; opened from the keys, it hands the focus back to `focusBack` on closing.
Menu {
    id: menu

    property Item focusBack: null

    focus: true
    padding: 4
    onClosed: {
        if (focusBack) focusBack.forceActiveFocus(Qt.ShortcutFocusReason)
        focusBack = null
    }
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }
}
