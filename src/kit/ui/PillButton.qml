import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's pill: one line of 13-pt medium `ink` on a radius-8 `fill`, padded 12 by 7, always
// its ideal size. Dims to 0.75 while pressed; never dims when disabled.
ButtonBase {
    id: control

    required property color fill
    required property color ink

    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    font: Theme.font(13, Font.Medium)
    leftPadding: 12
    rightPadding: 12
    topPadding: 7
    bottomPadding: 7
    opacity: down ? 0.75 : 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.ink
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 8
        color: control.fill
        FocusRing { shown: control.visualFocus; radius: 8 }
    }
}
