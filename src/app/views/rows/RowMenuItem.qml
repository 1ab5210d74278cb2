import QtQuick
import QtQuick.Templates
import QuenbyTheme

// One entry of the item row's menu: 13-pt Theme.ink, Theme.hover under the pointer; with
// `divider`, a hairline that cannot be chosen.
MenuItem {
    id: item

    property bool divider: false

    enabled: !divider
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: divider ? Accessible.Separator : Accessible.MenuItem
    leftPadding: 10
    rightPadding: 10
    topPadding: divider ? 4 : 5
    bottomPadding: divider ? 4 : 5
    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: item.divider ? 1 : label.implicitHeight
        Text {
            id: label
            anchors.fill: parent
            visible: !item.divider
            text: item.text
            textFormat: Text.PlainText
            font: Theme.font(13)
            color: Theme.ink
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            visible: item.divider
            color: Theme.border
        }
    }
    background: Rectangle {
        radius: 5
        color: item.highlighted && !item.divider ? Theme.hover : "transparent"
    }
}
