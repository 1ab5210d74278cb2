pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// Two or more segments side by side ({value, text}); `selected` is the index shown as chosen
// (-1 for none). The arrow keys move the choice; a choice is reported by `picked`. Screen
// readers hear `label` (its settings row's title) and the chosen segment as its value.
FocusHandle {
    id: picker

    property string label
    property var entries: []
    property int selected: -1
    signal picked(var value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: 26
    Layout.fillWidth: false
    Layout.minimumWidth: implicitWidth
    activeFocusOnTab: true
    accessibleRole: Accessible.ComboBox
    name: label
    value: selected >= 0 && selected < entries.length ? entries[selected].text : ""
    Accessible.ignored: false

    Keys.onLeftPressed: if (selected > 0) picked(entries[selected - 1].value)
    Keys.onRightPressed: if (selected < entries.length - 1) picked(entries[selected + 1].value)

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Theme.button
        FocusRing { shown: picker.keyboardFocus && picker.activeFocus; radius: 7 }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 0
        Repeater {
            model: picker.entries
            delegate: Rectangle {
                id: segment
                required property int index
                required property var modelData
                objectName: "segment" + index
                width: label.implicitWidth + 22
                height: 22
                radius: 5
                color: segment.index === picker.selected ? Theme.card : "transparent"
                border.width: segment.index === picker.selected ? 1 : 0
                border.color: Theme.border
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData.text
                    textFormat: Text.PlainText
                    font: Theme.font(12, Font.Medium)
                    color: Theme.ink
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        picker.forceActiveFocus()
                        picker.picked(segment.modelData.value)
                    }
                }
            }
        }
    }
}
