import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The result line of the last clean-up or failure, with its optional button and a dismiss
// button. The button runs the message's action and leaves the banner alone.
Rectangle {
    id: banner

    required property AppModel model

    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: Theme.lavender
    border.width: 1
    border.color: Theme.lavenderBorder

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        // Announced when it appears or changes.
        Text {
            objectName: "message"
            Accessible.role: Accessible.Notification
            Accessible.name: text
            Layout.fillWidth: true
            text: TextRules.visibleName(banner.model.cleanups.message)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.font(12)
            color: Theme.ink
        }

        SecondaryButton {
            compact: true
            dimsWhenDisabled: false
            objectName: "messageAction"
            visible: banner.model.cleanups.hasMessageAction
            text: banner.model.cleanups.messageActionTitle
            onClicked: banner.model.cleanups.performMessageAction()
        }

        IconButton {
            size: 26
            symbolSize: 12
            objectName: "dismiss"
            symbol: "close"
            help: qsTr("Dismiss")
            onClicked: banner.model.cleanups.dismissMessage()
        }
    }
}
