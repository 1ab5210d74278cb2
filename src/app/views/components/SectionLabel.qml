import QtQuick
import QuenbyTheme

// A section's title: 13-pt semibold in Theme.ink, shown as given.
Text {
    property string title

    text: title
    textFormat: Text.PlainText
    font: Theme.font(13, Font.DemiBold)
    color: Theme.ink
}
