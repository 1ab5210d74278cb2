import QtQuick
import QuenbyTheme

// The keyboard focus ring every control and row draws: 2 px of the accent (Theme.lavenderInk)
// just inside its parent's edge, following the appearance. `shown` is true only for keyboard
// focus (a control's visualFocus), never for a click.
Rectangle {
    property bool shown: false
    property real inset: 0

    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.lavenderInk
}
