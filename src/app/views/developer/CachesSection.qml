pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// Package and build caches found in the snapshot, each cleaned through the model's
// confirmation.
ColumnLayout {
    id: section

    required property AppModel model
    readonly property var items: model.lists.devCleanups
    property bool showsHoverState: false

    spacing: 10

    function reveal(path) { model.navigation.showInFolders(path) }

    SizeTotal { id: sizes; list: section.items }

    SectionHeader {
        title: qsTr("Leftover caches and build files")
        trailing: DeveloperRules.total(sizes.total)
        Layout.fillWidth: true
    }

    StatusCard {
        objectName: "cachesStatus"
        visible: section.items.count === 0
        text: DeveloperRules.cachesEmptyText
        Layout.fillWidth: true
    }

    Card {
        visible: section.items.count > 0
        Layout.fillWidth: true
        Repeater {
            model: section.items
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property string id
                required property string title
                required property string advice
                required property string symbol
                required property string commandLine
                required property bool hasCommandLine
                required property string path
                required property var size
                spacing: 0
                Layout.fillWidth: true
                RowDivider { visible: entry.index > 0; Layout.fillWidth: true }
                ItemRow {
                    objectName: "cache:" + entry.id
                    model: section.model
                    path: entry.path
                    isDirectory: true
                    symbol: entry.symbol
                    title: entry.title
                    subtitle: DeveloperRules.cacheSubtitle(entry.commandLine, entry.hasCommandLine, entry.advice)
                    size: entry.size
                    buttonTitle: qsTr("Clean up")
                    showsHoverState: section.showsHoverState && entry.index === 0
                    isBusy: section.model.cleanups.runningCleanups.indexOf(entry.id) >= 0
                    onButtonClicked: section.model.cleanups.confirmCleanup(entry.id)
                    action: function() { section.reveal(entry.path) }
                }
            }
        }
    }
}
