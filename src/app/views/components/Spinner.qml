pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates
import QuenbyTheme

// The small indeterminate spinner: eight dots on a ring, fading from the leading one, turning
// once every 1.25 s while `running` and shown; drawn edge to edge over `diameter` inside the
// padding, in the secondary ink of either appearance.
BusyIndicator {
    id: control

    property real diameter: 16

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0

    contentItem: Item {
        opacity: control.running ? 1 : 0
        Behavior on opacity { OpacityAnimator { duration: 250 } }

        Repeater {
            model: 8
            delegate: Rectangle {
                id: dot
                required property int index
                readonly property real side: Math.max(2, control.availableWidth / 5)
                readonly property real angle: dot.index / 8 * 2 * Math.PI
                x: (control.availableWidth - dot.side) / 2 * (1 + Math.sin(dot.angle))
                y: (control.availableHeight - dot.side) / 2 * (1 - Math.cos(dot.angle))
                width: dot.side
                height: dot.side
                radius: dot.side / 2
                color: Theme.secondary
                opacity: 0.2 + 0.8 * dot.index / 7
            }
        }

        RotationAnimator {
            target: control.contentItem
            running: control.visible && control.running
            from: 0
            to: 360
            loops: Animation.Infinite
            duration: 1250
        }
    }
}
