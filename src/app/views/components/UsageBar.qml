import QtQuick
import Marrowfen

// A capsule bar: the whole track in AppTheme.track, the share `fraction` of it in `color`.
// Its height is the bar's height; an empty share still shows as a dot that wide.
Item {
    id: bar

    property real fraction: 0
    property color color

    implicitHeight: 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppTheme.track
    }

    Rectangle {
        objectName: "fill"
        height: bar.height
        width: UsageBarGeometry.fillWidth(bar.fraction, bar.width, bar.height)
        radius: height / 2
        color: bar.color
    }
}
