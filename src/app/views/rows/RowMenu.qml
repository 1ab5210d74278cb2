import QtQuick
import QtQuick.Controls.Basic
import QuenbyTheme

// The item row's context menu: a card-coloured popup with a hairline outline.
Menu {
    id: menu
    padding: 4
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }
}
