pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// Linked git worktrees nobody used for a month; the active ones behind a toggle, folding in
// and out under the stale ones. `rows` is what shows by the toggle, for the texts; the card
// lays out every worktree (`allRows`) so that the active ones can fold.
ColumnLayout {
    id: section

    required property AppModel model
    // The moment staleness is judged against; the tab sets it each time it comes into view.
    property date now: new Date()
    property alias showAll: rows.showAll

    spacing: 10

    function reveal(path) { model.navigation.showInFolders(path) }

    WorktreeRows {
        id: rows
        worktrees: section.model.lists.worktrees
        now: section.now
    }
    WorktreeRows {
        id: allRows
        worktrees: section.model.lists.worktrees
        now: section.now
        showAll: true
    }
    Unfold {
        id: unfold
        open: rows.showAll
    }

    SectionHeader {
        title: qsTr("Stale Git worktrees")
        trailing: rows.total
        Layout.fillWidth: true
    }

    StatusCard {
        objectName: "worktreesStatus"
        visible: rows.emptyText.length > 0
        text: rows.emptyText
        Layout.fillWidth: true
    }

    Card {
        // With no stale row the whole card comes and goes with the active ones.
        readonly property bool hasStale: allRows.count > allRows.activeCount
        visible: hasStale || (allRows.count > 0 && unfold.share > 0)
        opacity: hasStale ? 1 : unfold.share
        Layout.fillWidth: true
        Repeater {
            model: allRows
            delegate: FoldingColumn {
                id: entry
                required property int index
                required property string path
                required property string name
                required property var size
                required property string subtitle
                required property bool stale
                share: entry.stale ? 1 : unfold.share
                Layout.fillWidth: true
                RowDivider { visible: entry.index > 0; Layout.fillWidth: true }
                ItemRow {
                    objectName: "worktree:" + entry.path
                    model: section.model
                    path: entry.path
                    isDirectory: true
                    symbol: "call_split"
                    title: entry.name
                    subtitle: entry.subtitle
                    size: entry.size
                    sizeColor: entry.stale ? AppTheme.warning : Theme.ink
                    // Offered only where the removal can succeed.
                    buttonTitle: section.model.cleanups.offersRemoval(entry.path) ? qsTr("Remove") : ""
                    isBusy: section.model.cleanups.runningCleanups.indexOf(entry.path) >= 0
                    onButtonClicked: section.model.cleanups.confirmRemoveWorktree(entry.path)
                    action: function() { section.reveal(entry.path) }
                }
            }
        }
    }

    ButtonBase {
        id: toggle
        objectName: "worktreeToggle"
        visible: rows.activeCount > 0
        leftPadding: 2
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        text: rows.toggleLabel
        background: FocusRing { shown: toggle.visualFocus; radius: 4; inset: -2 }
        contentItem: Text {
            text: toggle.text
            textFormat: Text.PlainText
            font: Theme.font(12, Font.Medium)
            color: Theme.secondary
        }
        onClicked: rows.showAll = !rows.showAll
    }
}
