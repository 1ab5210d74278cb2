import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// The wordmark, and the logo mark at several sizes and in a wide frame (it stays square).
Item {
    required property string variant

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Wordmark {}

        RowLayout {
            spacing: 16
            Repeater {
                model: [17, 32, 64, 96]
                delegate: LogoMark {
                    required property int modelData
                    Layout.preferredWidth: modelData
                    Layout.preferredHeight: modelData
                    ink: Theme.ink
                    ceiling: Theme.lavenderInk
                }
            }
            Rectangle {
                Layout.preferredWidth: 120
                Layout.preferredHeight: 48
                color: "transparent"
                border.width: 1
                border.color: Theme.border
                LogoMark {
                    anchors.fill: parent
                    ink: Theme.lavenderInk
                    ceiling: Theme.ink
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
