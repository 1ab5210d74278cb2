import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's controls: the five button styles at rest, pressed and disabled; the icon button
// (plain, tinted, disabled); section label, card, well panel, dividers; a disclosure row
// collapsed and expanded; a row with its hover actions.
Item {
    id: scene
    required property string variant
    readonly property bool pressed: variant === "pressed"
    readonly property bool disabled: variant === "disabled"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 8
            PrimaryButton { text: "Share"; down: scene.pressed; enabled: !scene.disabled }
            PrimaryButton { text: "Compact"; compact: true; down: scene.pressed; enabled: !scene.disabled }
            PrimaryButton { text: "Large"; large: true; down: scene.pressed; enabled: !scene.disabled }
        }
        RowLayout {
            spacing: 8
            SecondaryButton { text: "Don't share"; down: scene.pressed; enabled: !scene.disabled }
            AccentButton { text: "Upgrade"; down: scene.pressed; enabled: !scene.disabled }
            PillButton { text: "New"; fill: Theme.lavender; ink: Theme.lavenderInk; down: scene.pressed; enabled: !scene.disabled }
            QuietButton { text: "More"; reach: 6; down: scene.pressed; enabled: !scene.disabled }
        }
        AccentButton { text: "Upgrade across the width"; fullWidth: true; down: scene.pressed; enabled: !scene.disabled }
        RowLayout {
            spacing: 8
            IconButton { symbol: "close"; help: "Close"; enabled: !scene.disabled }
            IconButton { objectName: "hoverTarget"; symbol: "settings"; help: "Settings"; enabled: !scene.disabled }
            IconButton { symbol: "delete"; help: "Delete"; tint: Theme.critical; enabled: !scene.disabled }
            VerticalDivider { Layout.preferredHeight: 22 }
            SectionLabel { title: "Section label" }
        }

        Card {
            Layout.fillWidth: true
            radius: 12
            Repeater {
                model: ["First row", "Second row"]
                delegate: ColumnLayout {
                    id: rowItem
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    RowDivider { Layout.fillWidth: true; visible: rowItem.index > 0 }
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: 40
                        Text {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowItem.modelData
                            textFormat: Text.PlainText
                            font: Theme.font(13)
                            color: Theme.ink
                        }
                        RowActions {
                            visible: rowItem.index === 1
                            background: Theme.card
                            cornerRadius: 12
                            trailingInset: 12
                            IconButton { symbol: "folder"; help: "Show in File Manager" }
                            IconButton { symbol: "delete"; help: "Move to Trash" }
                        }
                    }
                }
            }
        }

        WellPanel {
            Layout.fillWidth: true
            implicitHeight: 44
            radius: 10
            Text {
                x: 12
                y: 13
                text: "A well panel"
                textFormat: Text.PlainText
                font: Theme.font(13)
                color: Theme.secondary
            }
        }

        RowDisclosure {
            Layout.fillWidth: true
            title: "Collapsed group"
            header: Text { text: "Collapsed group"; textFormat: Text.PlainText; font: Theme.font(13); color: Theme.ink }
            Text { text: "hidden"; textFormat: Text.PlainText }
        }
        RowDisclosure {
            Layout.fillWidth: true
            expanded: true
            title: "Expanded group"
            header: Text { text: "Expanded group"; textFormat: Text.PlainText; font: Theme.font(13); color: Theme.ink }
            Text {
                Layout.leftMargin: 16
                text: "Its content"
                textFormat: Text.PlainText
                font: Theme.font(13)
                color: Theme.secondary
            }
        }
        Item { Layout.fillHeight: true }
    }
}
