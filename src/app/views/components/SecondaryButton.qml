import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QuenbyTheme

// The app's secondary button style: one line of 12-pt medium Theme.ink on a radius-8
// Theme.button fill, padded 11 by 6, always as wide as its title (a layout never squeezes
// it). Dims to 0.7 while pressed; no look of its own when disabled.
Button {
    id: control

    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.fillWidth: false
    font: Theme.font(12, Font.Medium)
    leftPadding: 11
    rightPadding: 11
    topPadding: 6
    bottomPadding: 6
    opacity: down ? 0.7 : 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 8
        color: Theme.button
    }
}
