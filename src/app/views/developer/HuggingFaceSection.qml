pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The Hugging Face cache's folders; deleting one goes through the model's confirmation.
ColumnLayout {
    id: section

    required property AppModel model
    readonly property var items: model.lists.huggingFace

    spacing: 10

    function reveal(path) { model.navigation.showInFolders(path) }

    SizeTotal { id: sizes; list: section.items }

    SectionHeader {
        title: qsTr("Cached Hugging Face models")
        trailing: Format.bytes(sizes.total)
        Layout.fillWidth: true
    }

    Card {
        Layout.fillWidth: true
        Repeater {
            model: section.items
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property string repo
                required property string kind
                required property string path
                required property var size
                required property string name
                required property string owner
                required property bool hasOwner
                readonly property modelRowForm form: DeveloperRules.huggingFaceRow(repo, name, kind, owner, hasOwner)
                spacing: 0
                Layout.fillWidth: true
                RowDivider { visible: entry.index > 0; Layout.fillWidth: true }
                ItemRow {
                    objectName: "huggingFace:" + entry.path
                    model: section.model
                    path: entry.path
                    isDirectory: true
                    symbol: "view_in_ar"
                    title: entry.form.title
                    subtitle: entry.form.subtitle
                    size: entry.size
                    // Offered only where the removal can succeed.
                    buttonTitle: section.model.cleanups.offersRemoval(entry.path) ? qsTr("Delete") : ""
                    isBusy: section.model.cleanups.runningCleanups.indexOf(entry.path) >= 0
                    onButtonClicked: section.model.cleanups.confirmDeleteHuggingFace(entry.path)
                    action: function() { section.reveal(entry.path) }
                }
            }
        }
    }
}
