import QtQuick
import QuenbyTheme
import Marrowfen

// The Folders tab. A placeholder until the tab itself is built: it fills the tab's slot of the
// main page and names the tab.
Item {
    id: tab

    property AppModel model

    Text {
        anchors.centerIn: parent
        text: qsTr("Folders")
        textFormat: Text.PlainText
        font: Theme.font(13)
        color: Theme.tertiary
    }
}
