import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The page's small switch: a 32-by-18 track filled with Theme.ink when on. Space toggles it.
// Screen readers hear `label`, its settings row's title, and its checked state.
Switch {
    id: control

    property string label

    Accessible.name: label

    implicitWidth: 32
    implicitHeight: 18
    padding: 0
    spacing: 0
    Layout.fillWidth: false
    Layout.minimumWidth: implicitWidth

    indicator: Rectangle {
        implicitWidth: 32
        implicitHeight: 18
        radius: 9
        color: control.checked ? Theme.ink : Theme.button
        border.width: control.checked ? 0 : 1
        border.color: Theme.border
        opacity: control.down ? 0.8 : 1

        Rectangle {
            width: 14
            height: 14
            radius: 7
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Theme.card : Theme.secondary
        }
        FocusRing { shown: control.visualFocus; radius: 9 }
    }
    contentItem: Item {}
}
