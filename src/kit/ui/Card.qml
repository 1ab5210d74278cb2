import QtQuick
import QtQuick.Layouts
import QuenbyTheme

// The kit's card: its content stacked (centred, no spacing) on a `radius` rounded `fill`,
// under a 1-pt inner outline in Theme.border. Qt Quick has no rounded clipping, so content
// that reaches the corners rounds itself; the outline is drawn last so it always shows.
Item {
    id: card

    property color fill: Theme.card
    property real radius: 12
    default property alias content: stack.data
    // For rows listed in the card: the one Tab enters the list on, the last one the keyboard
    // was on (null: the first row). See RowFocus.
    property Item tabStopRow: null

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.fill
    }

    ColumnLayout {
        id: stack
        anchors.fill: parent
        spacing: 0
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
