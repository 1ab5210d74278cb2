import QtQuick
import QuenbyTheme
import QuenbyUI

// The kit's chrome-less button: its label at 0.55 while pressed, 1 when enabled and 0.45 when
// disabled, padded by `reach` on every side, the whole padded rectangle pressable. With
// `keepsFootprint` (the kit's quietButton modifier) the button takes only its label's space
// and the `reach` around it still presses it. The label is the title in Theme.ink unless the
// caller gives a contentItem of its own.
ButtonBase {
    id: control

    property real reach: 0
    property bool keepsFootprint: false

    padding: keepsFootprint ? 0 : reach
    horizontalPadding: padding
    verticalPadding: padding
    font: Theme.font(13)
    containmentMask: keepsFootprint ? reachArea : null

    Item {
        id: reachArea
        x: -control.reach
        y: -control.reach
        width: control.width + 2 * control.reach
        height: control.height + 2 * control.reach
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        opacity: control.down ? 0.55 : control.enabled ? 1 : 0.45
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        FocusRing { shown: control.visualFocus; radius: 6; inset: -2 }
    }
}
