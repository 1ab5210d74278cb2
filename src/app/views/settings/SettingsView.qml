import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// The settings page. A placeholder until the page itself is built: a top strip whose back
// button slides back to the main page.
Item {
    id: settings

    property AppModel model

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        spacing: 0

        RowLayout {
            spacing: 6
            IconButton {
                objectName: "backButton"
                symbol: "chevron.left"
                help: qsTr("Back")
                Layout.leftMargin: -4
                onClicked: settings.model.navigation.slideSettings(false)
            }
            Text {
                text: qsTr("Settings")
                textFormat: Text.PlainText
                font: Theme.font(15, Font.DemiBold)
                color: Theme.ink
            }
        }

        Item { Layout.fillHeight: true }
    }
}
