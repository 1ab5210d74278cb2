import QtQuick
import QtQuick.Controls.Basic
import QuenbyTheme

// The small indeterminate spinner: drawn edge to edge over `diameter` (no padding, which at
// this size would leave nothing to draw), in the secondary ink of either appearance.
BusyIndicator {
    property real diameter: 16

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    palette.dark: Theme.secondary
}
