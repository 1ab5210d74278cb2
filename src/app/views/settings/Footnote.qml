import QtQuick
import QtQuick.Layouts
import QuenbyTheme

// A footnote under a card: 11.5-pt Theme.secondary, wrapping onto as many lines as it needs.
Text {
    textFormat: Text.PlainText
    font: Theme.font(11.5)
    color: Theme.secondary
    wrapMode: Text.Wrap
    leftPadding: 2
    rightPadding: 2
    Layout.fillWidth: true
}
