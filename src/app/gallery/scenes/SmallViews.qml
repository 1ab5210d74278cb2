import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyTheme
import QuenbyUI

// The card, section label and row divider.
Item {
    required property string variant

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        SectionLabel { prominent: true; title: "Section label" }

        Card {
            Layout.fillWidth: true
            Repeater {
                model: ["First row", "Second row", "Third row"]
                delegate: ColumnLayout {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    RowDivider { Layout.fillWidth: true; visible: index > 0 }
                    Text {
                        Layout.margins: 12
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.ink
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
