import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// While the first scan runs: the pulsing logo, the title, the full scan progress, a note and
// Stop, centred in the space the page gives. The pulse runs only while shown.
Item {
    id: first

    required property AppModel model
    property bool shown: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Item { Layout.fillHeight: true }

        LogoMark {
            objectName: "pulsingLogo"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            ink: Theme.ink
            ceiling: Theme.lavenderInk

            SequentialAnimation on opacity {
                running: first.shown
                loops: Animation.Infinite
                NumberAnimation { from: 0.45; to: 1.0; duration: 1100; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1.0; to: 0.45; duration: 1100; easing.type: Easing.InOutQuad }
            }
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: first.width - 40
            text: qsTr("Taking stock of your disk…")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.display(22)
            color: Theme.ink
        }

        ScanProgressView {
            objectName: "fullProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: Math.min(300, first.width - 40)
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            model: first.model
            shown: first.shown
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(300, first.width - 40)
            text: qsTr("This first scan runs quietly and takes a few minutes.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.font(12)
            color: Theme.secondary
        }

        SecondaryButton {
            compact: true
            dimsWhenDisabled: false
            objectName: "stopFirstScan"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: qsTr("Stop")
            onClicked: first.model.scanning.cancelScan()
        }

        Item { Layout.fillHeight: true }
    }
}
