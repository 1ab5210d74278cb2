import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The Folders tab: the shown snapshot's tree one folder at a time. A header names the folder
// with its path and size, a back button below the root and a reveal button; one card lists
// the folder's children largest first (made as they scroll into view), then a row for the
// bytes no child lists. Opening and going back only set the model's folder path. Nothing
// shows without a snapshot.
Item {
    id: tab

    property AppModel model

    FolderBrowser {
        id: browser
        model: tab.model
    }

    function back() {
        if (browser.present && !browser.atRoot)
            tab.model.navigation.folderPath = browser.backTarget
    }

    Shortcut {
        sequences: [StandardKey.Back]
        enabled: browser.present && !browser.atRoot
        onActivated: tab.back()
    }

    ListView {
        id: list
        objectName: "children"
        anchors.fill: parent
        visible: browser.present
        topMargin: 16
        bottomMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: browser.children

        header: Item {
            width: list.width
            implicitHeight: header.implicitHeight + 12

            RowLayout {
                id: header
                x: 20
                width: parent.width - 40
                spacing: 6

                IconButton {
                    size: 26
                    symbolSize: 12
                    objectName: "backButton"
                    visible: !browser.atRoot
                    Layout.leftMargin: -6
                    symbol: "chevron_left"
                    help: qsTr("Back")
                    onClicked: tab.back()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 2
                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: TextRules.visibleName(browser.title)
                        textFormat: Text.PlainText
                        font: Theme.font(15, Font.DemiBold)
                        color: Theme.ink
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "path"
                        Layout.fillWidth: true
                        text: TextRules.visibleName(Format.path(browser.path))
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.secondary
                        maximumLineCount: 1
                        elide: Text.ElideLeft
                    }
                }
                Text {
                    objectName: "size"
                    text: Format.bytes(browser.size)
                    textFormat: Text.PlainText
                    font: Theme.display(20)
                    color: Theme.ink
                }
                IconButton {
                    size: 26
                    symbolSize: 12
                    objectName: "revealButton"
                    symbol: "search"
                    help: ItemRowRules.revealTitle
                    flipped: true
                    onClicked: Desktop.reveal(browser.path)
                }
            }
        }

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string path
            required property real size
            required property bool isDirectory
            required property bool opens
            required property string subtitle
            required property real fraction

            x: 20
            width: list.width - 40
            implicitHeight: (index > 0 ? 1 : 0) + row.implicitHeight

            RowDivider {
                visible: cell.index > 0
                width: parent.width
            }
            ItemRow {
                id: row
                y: cell.index > 0 ? 1 : 0
                width: parent.width
                model: tab.model
                path: cell.path
                title: cell.name
                subtitle: cell.subtitle
                size: cell.size
                isDirectory: cell.isDirectory
                fraction: cell.fraction
                showsChevron: cell.opens
                canTrash: true
                action: cell.opens ? function() { tab.model.navigation.folderPath = cell.path } : null
            }
        }

        footer: Item {
            width: list.width
            implicitHeight: small.visible ? small.implicitHeight + 22 + (browser.hasChildren ? 1 : 0) : 0

            RowDivider {
                x: 20
                width: parent.width - 40
                visible: small.visible && browser.hasChildren
            }
            RowLayout {
                id: small
                objectName: "smallItems"
                visible: browser.unlistedSize >= 1
                x: 34
                y: browser.hasChildren ? 12 : 11
                width: parent.width - 68
                Text {
                    objectName: "smallItemsLabel"
                    Layout.fillWidth: true
                    text: browser.smallItemsLabel
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Theme.secondary
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "smallItemsSize"
                    text: Format.bytes(browser.unlistedSize)
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Theme.secondary
                }
            }
        }

        // The card under the rows and its outline over them, from the header's end to the
        // footer's.
        Rectangle {
            parent: list.contentItem
            z: -1
            x: 20
            y: list.headerItem ? list.headerItem.y + list.headerItem.height : 0
            width: list.width - 40
            height: list.footerItem ? list.footerItem.y + list.footerItem.height - y : 0
            radius: 12
            color: Theme.card
        }
        Rectangle {
            parent: list.contentItem
            z: 5
            x: 20
            y: list.headerItem ? list.headerItem.y + list.headerItem.height : 0
            width: list.width - 40
            height: list.footerItem ? list.footerItem.y + list.footerItem.height - y : 0
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: Theme.border
        }
    }
}
