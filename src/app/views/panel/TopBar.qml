import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

// The strip at the top of the main page: the wordmark, and the gear that slides the settings
// page in.
RowLayout {
    id: bar

    required property AppModel model

    Wordmark {}

    Item { Layout.fillWidth: true }

    IconButton {
        size: 26
        symbolSize: 12
        objectName: "settingsButton"
        symbol: "settings"
        help: qsTr("Settings")
        Layout.rightMargin: -4
        onClicked: bar.model.navigation.slideSettings(true)
    }
}
