import QtQuick
import QuenbyTheme

// A 1-pt hairline as high as offered.
Rectangle {
    implicitWidth: 1
    color: Theme.border
}
