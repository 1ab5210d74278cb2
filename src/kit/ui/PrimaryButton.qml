import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's primary button: one line of semibold Theme.canvas on a radius-9 Theme.ink fill.
// Regular 13 pt padded 16 by 8; `compact` 12.5 pt by 12 by 5; `large` 14 pt by 20 by 11 (large
// wins over compact); a caller may set `verticalPadding` for its own height. `fullWidth` takes
// the width a layout offers. Dims to 0.8 while pressed and, with `dimsWhenDisabled`, to 0.35
// when disabled.
ButtonBase {
    id: control

    property bool fullWidth: false
    property bool large: false
    property bool compact: false
    property bool dimsWhenDisabled: true
    readonly property bool isCompact: compact && !large

    Layout.fillWidth: fullWidth
    font: Theme.font(large ? 14 : isCompact ? 12.5 : 13, Font.DemiBold)
    horizontalPadding: large ? 20 : isCompact ? 12 : 16
    verticalPadding: large ? 11 : isCompact ? 5 : 8
    opacity: enabled || !dimsWhenDisabled ? (down ? 0.8 : 1) : 0.35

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
        FocusRing { shown: control.visualFocus; radius: 9 }
    }
}
