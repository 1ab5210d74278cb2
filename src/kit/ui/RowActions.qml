import QtQuick
import QtQuick.Layouts

// The kit's hover actions of a row: laid over the row (fill its parent), present only while
// `visible`. The actions sit at the trailing edge, `trailingInset` from it, spaced 2, over a
// strip of `background` that fades in over its first quarter and then hides what lies under
// it. The strip's trailing corners round with `cornerRadius`, its leading ones stay square.
Item {
    id: strip

    property color background
    property real cornerRadius: 0
    property real trailingInset: 0
    default property alias actions: row.data

    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: row.implicitWidth + 28 + trailingInset

    // Square leading part with the fade; everything past the first quarter is solid.
    Rectangle {
        width: Math.max(0, strip.width - strip.cornerRadius)
        height: strip.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.alpha(strip.background, 0) }
            GradientStop {
                position: Math.min(1, 0.25 * strip.width / Math.max(1, strip.width - strip.cornerRadius))
                color: strip.background
            }
        }
    }
    // Rounded trailing end.
    Rectangle {
        x: strip.width - 2 * strip.cornerRadius
        width: 2 * strip.cornerRadius
        height: strip.height
        radius: strip.cornerRadius
        color: strip.background
        visible: strip.cornerRadius > 0
    }

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: strip.trailingInset
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
    }
}
