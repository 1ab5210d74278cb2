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

    visible: DeveloperRules.ollamaVisible(status.kind, status.rows.count)
    spacing: 10

    SectionLabel { prominent: true; title: qsTr("Local Ollama models") }

    StatusCard {
        objectName: "ollamaStatus"
        visible: !DeveloperRules.ollamaListed(section.status.kind, section.status.rows.count)
        text: DeveloperRules.ollamaText(section.status.kind, section.status.rows.count)
        Layout.fillWidth: true
    }

    Card {
        visible: DeveloperRules.ollamaListed(section.status.kind, section.status.rows.count)
        Layout.fillWidth: true
        Repeater {
            model: section.status.rows
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property string name
                required property var size
                required property string modified
                spacing: 0
                Layout.fillWidth: true
                RowDivider { visible: entry.index > 0; Layout.fillWidth: true }
                // Ollama keeps a model's layers in one shared store, so reveal opens that.
                ItemRow {
                    objectName: "ollama:" + entry.name
                    model: section.model
                    path: DeveloperRules.ollamaFolder
                    isDirectory: true
                    symbol: "brain"
                    title: entry.name
                    subtitle: DeveloperRules.ollamaSubtitle(entry.modified)
                    size: entry.size
                    buttonTitle: qsTr("Remove")
                    isBusy: section.model.cleanups.runningCleanups.indexOf(DeveloperRules.ollamaRunningId(entry.name)) >= 0
                    onButton: function() { section.model.cleanups.confirmOllamaRemove(entry.name) }
                }
            }
        }
    }
}
