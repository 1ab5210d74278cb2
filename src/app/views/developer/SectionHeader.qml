pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// A developer section's title with an optional byte total at its end; an empty total shows
// nothing.
RowLayout {
    id: header
    property string title
    property string trailing

    spacing: 8

    SectionLabel {
        prominent: true
        title: parent.title
        Layout.alignment: Qt.AlignBaseline
    }
    Item { Layout.fillWidth: true }
    Text {
        visible: header.trailing.length > 0
        text: header.trailing
        textFormat: Text.PlainText
        font: Theme.font(12)
        color: Theme.secondary
        Layout.alignment: Qt.AlignBaseline
    }
}
