import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// One status line, with a small spinner while `busy`; no background of its own.
Item {
    id: card

    property string text
    property bool busy: false

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 28

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        Spinner {
            objectName: "statusSpinner"
            visible: card.busy
            running: card.busy
            scale: 0.7
        }
        Text {
            text: card.text
            textFormat: Text.PlainText
            font: Theme.font(12.5)
            color: Theme.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
