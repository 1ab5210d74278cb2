import QtQuick
import QuenbyTheme

// The kit's section label: the title as it stands, 12.5 pt medium, Theme.secondary.
Text {
    property alias title: label.text

    id: label
    textFormat: Text.PlainText
    font: Theme.font(12.5, Font.Medium)
    color: Theme.secondary
}
