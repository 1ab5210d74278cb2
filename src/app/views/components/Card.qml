import QtQuick
import QtQuick.Layouts
import QuenbyTheme

// The app's card: its content stacked with no spacing on a radius-12 fill in Theme.card,
// under a 1-pt inner outline in Theme.border. Content that reaches the corners rounds itself
// (Qt Quick has no rounded clipping); the outline is drawn last so it always shows.
Item {
    id: card

    default property alias content: stack.data

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.card
    }

    ColumnLayout {
        id: stack
        anchors.fill: parent
        spacing: 0
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
