import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's secondary button: one line of medium Theme.ink on a radius-8 Theme.button fill,
// 12.5 pt padded 12 by 7, `compact` 12 pt by 11 by 6. Without `fullWidth` it is always as wide
// as its title (a layout never squeezes it); with it, it takes the offered width and its title
// may elide. Dims to 0.7 while pressed and, with `dimsWhenDisabled`, to 0.4 when disabled.
ButtonBase {
    id: control

    property bool fullWidth: false
    property bool compact: false
    property bool dimsWhenDisabled: true

    Layout.fillWidth: fullWidth
    Layout.minimumWidth: fullWidth ? -1 : implicitWidth
    Layout.maximumWidth: fullWidth ? Infinity : implicitWidth
    font: Theme.font(compact ? 12 : 12.5, Font.Medium)
    horizontalPadding: compact ? 11 : 12
    verticalPadding: compact ? 6 : 7
    opacity: enabled || !dimsWhenDisabled ? (down ? 0.7 : 1) : 0.4

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: control.fullWidth ? Text.ElideRight : Text.ElideNone
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 8
        color: Theme.button
        FocusRing { shown: control.visualFocus; radius: 8 }
    }
}
