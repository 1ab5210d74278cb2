import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// "About Marrowfen": the name and the version, and a button that closes the window it sits in.
Rectangle {
    id: about

    property string version: ""
    signal closeRequested()

    implicitWidth: 300
    implicitHeight: 150
    color: Theme.canvas

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 6

        Text {
            text: "Marrowfen"
            textFormat: Text.PlainText
            font: Theme.font(15, Font.DemiBold)
            color: Theme.ink
        }
        Text {
            objectName: "version"
            text: "Version " + (about.version.length > 0 ? about.version : "unknown")
            textFormat: Text.PlainText
            font: Theme.font(13)
            color: Theme.secondary
        }
        Item { Layout.fillHeight: true }
        SecondaryButton {
            objectName: "close"
            Layout.alignment: Qt.AlignRight
            text: "Close"
            onClicked: about.closeRequested()
        }
    }
}
