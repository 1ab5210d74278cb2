import QtQuick
import QuenbyTheme

// The kit's well panel: its content over a `radius` rounded `fill` with a 1-pt inner outline
// in Theme.border. Unlike Card it never clips what it holds.
Item {
    id: well

    property real radius: 10
    property color fill: Theme.well
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: well.radius
        color: well.fill
        border.width: 1
        border.color: Theme.border
        z: -1
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
