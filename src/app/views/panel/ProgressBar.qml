import QtQuick
import Marrowfen
import QuenbyTheme

// The scan's bar. With a share known, a fill as wide as the share (at least a dot of the
// bar's height) that eases to each new share; without one, a third-wide segment that slides
// from end to end and back while `shown`.
Item {
    id: bar

    property bool hasFraction: false
    property real fraction: 0
    property bool shown: true

    implicitHeight: 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppTheme.track
    }

    Rectangle {
        objectName: "fill"
        visible: bar.hasFraction
        height: bar.height
        width: Math.max(bar.height, bar.width * bar.fraction)
        radius: height / 2
        color: Theme.lavenderInk
        Behavior on width {
            enabled: bar.shown
            NumberAnimation { duration: 500; easing.type: Easing.OutQuad }
        }
    }

    Rectangle {
        id: segment
        objectName: "segment"
        visible: !bar.hasFraction
        height: bar.height
        width: bar.width * 0.3
        radius: height / 2
        color: Theme.lavenderInk

        // 0 at the leading end, 1 at the trailing end.
        property real phase
        x: phase * bar.width * 0.7

        SequentialAnimation on phase {
            running: bar.shown && !bar.hasFraction
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1; to: 0; duration: 1200; easing.type: Easing.InOutQuad }
        }
    }
}
