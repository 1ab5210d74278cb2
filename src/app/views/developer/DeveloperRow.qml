import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// One item of a developer section: symbol, title over subtitle, size and one action button
// on hover, or a small spinner while the item's clean-up runs. Tapping runs `tapped`.
Item {
    id: row

    property string symbol
    property string title
    property string subtitle
    property var size: 0
    property color sizeColor: Theme.ink
    property string buttonTitle
    property bool busy: false
    property bool showsHoverState: false
    readonly property bool hovered: hover.hovered || showsHoverState

    signal button()
    signal tapped()

    Layout.fillWidth: true
    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 20

    HoverHandler { id: hover }
    TapHandler { onTapped: row.tapped() }

    Rectangle {
        anchors.fill: parent
        color: row.hovered ? Theme.hover : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Symbol {
            name: row.symbol
            size: 14
            color: Theme.secondary
            Layout.preferredWidth: 20
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                text: row.title
                textFormat: Text.PlainText
                font: Theme.font(13, Font.Medium)
                color: Theme.ink
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            Text {
                visible: text.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: Theme.secondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        BusyIndicator {
            visible: row.busy
            running: row.busy
            implicitWidth: 20
            implicitHeight: 20
        }
        SecondaryButton {
            visible: row.hovered && !row.busy
            text: row.buttonTitle
            onClicked: row.button()
        }
        Text {
            text: Format.bytes(row.size)
            textFormat: Text.PlainText
            font: Theme.font(12.5, Font.Medium)
            color: row.sizeColor
            horizontalAlignment: Text.AlignRight
            Layout.minimumWidth: 62
        }
    }
}
