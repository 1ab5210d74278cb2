import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QuenbyTheme

// The app's primary button style: one line of 13-pt semibold Theme.canvas on a radius-9
// Theme.ink fill, padded 16 by 9. With `fullWidth` it takes the width a layout offers.
// Dims to 0.8 while pressed; no look of its own when disabled.
Button {
    id: control

    property bool fullWidth: false

    Layout.fillWidth: fullWidth
    font: Theme.font(13, Font.DemiBold)
    leftPadding: 16
    rightPadding: 16
    topPadding: 9
    bottomPadding: 9
    opacity: down ? 0.8 : 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.canvas
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 9
        color: Theme.ink
    }
}
