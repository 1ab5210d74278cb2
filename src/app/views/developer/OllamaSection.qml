pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The local Ollama models, or a line asking to start the server; nothing in any other state.
ColumnLayout {
    id: section

    required property AppModel model
    readonly property ToolStatus status: model.dev.ollama
    readonly property ollamaSectionForm form: DeveloperRules.ollama(status.kind, status.rows.count)

    visible: form.visible
    spacing: 10

    SectionLabel { prominent: true; title: qsTr("Local Ollama models") }

    StatusCard {
        objectName: "ollamaStatus"
        visible: !section.form.listed
        text: section.form.text
        Layout.fillWidth: true
    }

    Card {
        visible: section.form.listed
        Layout.fillWidth: true
        Repeater {
            model: section.status.rows
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property string name
                required property var size
                required property string modified
                readonly property modelRowForm form: DeveloperRules.ollamaRow(name, modified)
                spacing: 0
                Layout.fillWidth: true
                RowDivider { visible: entry.index > 0; Layout.fillWidth: true }
                // Ollama keeps a model's layers in one shared store, so reveal opens that.
                ItemRow {
                    objectName: "ollama:" + entry.name
                    model: section.model
                    path: DeveloperRules.ollamaFolder
                    isDirectory: true
                    symbol: "psychology"
                    title: entry.form.title
                    subtitle: entry.form.subtitle
                    size: entry.size
                    buttonTitle: qsTr("Remove")
                    isBusy: section.model.cleanups.runningCleanups.indexOf(entry.form.runningId) >= 0
                    onButtonClicked: section.model.cleanups.confirmOllamaRemove(entry.name)
                }
            }
        }
    }
}
