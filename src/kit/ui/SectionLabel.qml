import QtQuick
import QuenbyTheme

// The kit's section label: the title as it stands, 12.5 pt medium in Theme.secondary;
// `prominent`, 13 pt semibold in Theme.ink.
Text {
    property alias title: label.text
    property bool prominent: false

    id: label
    textFormat: Text.PlainText
    font: prominent ? Theme.font(13, Font.DemiBold) : Theme.font(12.5, Font.Medium)
    color: prominent ? Theme.ink : Theme.secondary
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
