import QtQuick
import Marrowfen

// The coloured logo in the largest square that fits: the ceiling bar in `ceiling`, the three
// upright bars in `ink`.
Item {
    id: mark

    property color ink
    property color ceiling

    Item {
        id: square
        width: Math.min(mark.width, mark.height)
        height: width
        anchors.centerIn: parent

        Repeater {
            model: LogoGeometry.parts(square.width, square.height)
            delegate: Rectangle {
                required property var modelData
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                radius: modelData.radius
                color: modelData.ceiling ? mark.ceiling : mark.ink
                antialiasing: true
            }
        }
    }
}
