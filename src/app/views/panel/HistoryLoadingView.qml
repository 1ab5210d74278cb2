import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// While the stored scans are read at start: a spinner and one line, centred in the space the
// page gives, so a returning user never sees the first start's welcome page meanwhile. The
// spinner turns only while shown.
Item {
    id: loading

    property bool shown: true

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(300, loading.width - 40)
        spacing: 12

        Spinner {
            objectName: "historySpinner"
            Layout.alignment: Qt.AlignHCenter
            diameter: 22
            running: loading.shown
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Loading your earlier scans…")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.font(13)
            color: Theme.secondary
        }
    }
}
