import QtQuick
import QtQuick.Layouts
import QuenbyTheme

// One settings row: the title on the left, one control on the right, at least 46 high,
// padded 14 on both sides. The control is the row's child; a control with a `label` is named
// by the row's title.
Item {
    id: row

    property string title
    default property alias control: line.data

    Layout.fillWidth: true
    implicitHeight: Math.max(46, line.implicitHeight + 12)

    Component.onCompleted: {
        for (let i = 0; i < line.children.length; ++i) {
            const control = line.children[i]
            if (control.label !== undefined && control.label === "")
                control.label = Qt.binding(() => row.title)
        }
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12
        Text {
            text: row.title
            textFormat: Text.PlainText
            font: Theme.font(13, Font.Medium)
            color: Theme.ink
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            elide: Text.ElideRight
        }
    }
}
