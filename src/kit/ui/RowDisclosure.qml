import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI

// The kit's disclosure row: a header (a chevron that points down while expanded, then the
// caller's `header` items, then free space), padded 4 above and below, the whole row one quiet
// button that toggles `expanded`; below it, only while expanded, the content. The chevron's
// turn and the content's arrival animate together.
ColumnLayout {
    id: group

    property bool expanded: false
    // What screen readers call the header.
    property string title
    default property alias content: body.data
    property alias header: headerItems.data

    spacing: 0

    QuietButton {
        id: toggle
        Layout.fillWidth: true
        reach: 0
        topPadding: 4
        bottomPadding: 4
        // The handle below takes the keyboard and speaks for the header.
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onClicked: group.expanded = !group.expanded

        // Expanded or collapsed is a state screen readers read out, not a description.
        RowFocus {
            accessibleRole: Accessible.Button
            name: group.title
            disclosed: group.expanded
            radius: 6
            onActivated: group.expanded = !group.expanded
        }

        contentItem: RowLayout {
            spacing: 6
            opacity: toggle.down ? 0.55 : toggle.enabled ? 1 : 0.45
            Text {
                text: KitSymbols.glyph("chevron_right")
                textFormat: Text.PlainText
                font: KitSymbols.font(10, Font.DemiBold)
                color: Theme.secondary
                rotation: group.expanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
            }
            RowLayout {
                id: headerItems
                spacing: 6
            }
            Item { Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 0
        visible: group.expanded
        opacity: group.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }
}
