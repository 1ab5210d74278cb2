import QtQuick
import QuenbyTheme

// The hairline between rows: 1 pt of Theme.border, as wide as offered.
Rectangle {
    implicitHeight: 1
    color: Theme.border
}
