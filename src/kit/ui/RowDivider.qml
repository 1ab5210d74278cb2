import QtQuick
import QuenbyTheme

// A 1-pt hairline as wide as offered.
Rectangle {
    implicitHeight: 1
    color: Theme.border
}
