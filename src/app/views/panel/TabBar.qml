import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// The four tabs, packed to the leading edge; a click selects its tab and nothing else.
RowLayout {
    id: bar

    required property AppModel model

    spacing: 2

    Repeater {
        model: MainPageRules.tabs()

        delegate: AbstractButton {
            id: button

            required property var modelData
            readonly property bool selected: bar.model.navigation.tab === button.modelData.tab

            objectName: "tab:" + button.modelData.title
            padding: 0
            leftPadding: 12
            rightPadding: 12
            topPadding: 7
            bottomPadding: 7
            onClicked: if (!button.selected) bar.model.navigation.tab = button.modelData.tab

            contentItem: Text {
                text: button.modelData.title
                textFormat: Text.PlainText
                font: Theme.font(13, button.selected ? Font.DemiBold : Font.Medium)
                color: button.selected ? Theme.ink : Theme.secondary
            }
            background: Rectangle {
                radius: 8
                color: button.selected ? Theme.button : "transparent"
            }
        }
    }

    Item { Layout.fillWidth: true }
}
