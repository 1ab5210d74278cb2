import QtQuick
import QtQuick.Templates
import QuenbyTheme

// The kit's tool tip: `text` as it stands in 12-pt Theme.ink on a radius-6 card with a
// hairline, centred above its parent, shown after the pointer rests 600 ms.
ToolTip {
    id: tip

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    delay: 600
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent | Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Theme.font(12)
        color: Theme.ink
    }
    background: Rectangle {
        radius: 6
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }
}
