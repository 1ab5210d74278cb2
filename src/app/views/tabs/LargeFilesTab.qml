import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The Large files tab: the shown snapshot's largest files, largest first, one item row each
// with its folder and how long ago it changed; a tap shows the file in the file manager. An
// empty list shows a placeholder.
Item {
    id: tab

    property AppModel model

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 36
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 20
            y: 18
            width: parent.width - 40
            spacing: 10

            SectionLabel { prominent: true; title: qsTr("Largest files") }

            Placeholder {
                objectName: "placeholder"
                visible: files.count === 0
                text: ItemRowRules.largeFilesPlaceholder
            }

            CardList {
                id: files
                objectName: "files"
                Layout.fillWidth: true
                visible: count > 0
                model: tab.model.lists.largestFiles
                row: Component {
                    ItemRow {
                        model: tab.model
                        path: entry.path
                        title: entry.name
                        subtitle: ItemRowRules.fileSubtitle(entry.path, entry.modified, entry.hasModified)
                        size: entry.size
                        canTrash: true
                        action: function() { Desktop.reveal(entry.path) }
                    }
                }
            }
        }
    }
}
