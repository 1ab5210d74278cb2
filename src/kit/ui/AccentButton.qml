import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's accent button: one line of 13.5-pt medium black (85 %) on a radius-8 Theme.amber
// fill with a 1.5-pt inner outline in black (80 %), padded 16 by 9 (no side padding with
// `fullWidth`, where it takes the offered width, title centred). Dims to 0.8 while pressed;
// never dims when disabled.
ButtonBase {
    id: control

    property bool fullWidth: false

    Layout.fillWidth: fullWidth
    font: Theme.font(13.5, Font.Medium)
    leftPadding: fullWidth ? 0 : 16
    rightPadding: leftPadding
    topPadding: 9
    bottomPadding: 9
    opacity: down ? 0.8 : 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Qt.rgba(0, 0, 0, 0.85)
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 8
        color: Theme.amber
        border.width: 1.5
        border.color: Qt.rgba(0, 0, 0, 0.8)
        FocusRing { shown: control.visualFocus; radius: 8 }
    }
}
