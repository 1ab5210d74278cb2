pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// One clean-up suggestion: a single row that opens its folder (the Trash's row also empties
// it), or a group's header that expands to indented rows of its first 30 locations. Which
// groups are expanded lives in `expansion`, by suggestion id, so a group stays open when the
// list is rebuilt. The location rows fold in and out; while they fold away they are still
// laid out as if the group were open.
ColumnLayout {
    id: suggestion

    required property AppModel model
    required property int row
    required property string suggestionId
    required property SuggestionExpansion expansion

    readonly property bool expanded: expansion.ids.indexOf(suggestionId) >= 0
    readonly property var rows: OverviewRules.suggestionRows(model.lists.suggestions, row,
                                                             unfold.live ? expansion.ids.concat([suggestionId])
                                                                         : expansion.ids,
                                                             model.cleanups.runningCleanups)

    Layout.fillWidth: true
    spacing: 0

    Unfold {
        id: unfold
        open: suggestion.expanded
    }

    Repeater {
        model: suggestion.rows
        delegate: FoldingColumn {
            id: cell
            required property var modelData
            readonly property bool isLocation: modelData.kind === "location"

            Layout.fillWidth: true
            share: cell.isLocation ? unfold.share : 1

            RowDivider {
                Layout.fillWidth: true
                Layout.leftMargin: 46
                visible: cell.isLocation
            }
            ItemRow {
                objectName: "suggestionRow"
                Layout.fillWidth: true
                Layout.leftMargin: cell.isLocation ? 32 : 0
                model: suggestion.model
                path: cell.modelData.path
                title: cell.modelData.title
                subtitle: cell.modelData.subtitle
                size: cell.modelData.size
                isDirectory: true
                symbol: cell.modelData.symbol
                showsChevron: cell.modelData.hasChevronColumn ? cell.modelData.showsChevron : undefined
                canTrash: cell.modelData.canTrash
                buttonTitle: cell.modelData.buttonTitle
                onButtonClicked: suggestion.model.cleanups.confirmEmptyTrash()
                isBusy: cell.modelData.isBusy
                expanded: cell.modelData.kind === "header" ? suggestion.expanded : undefined
                action: cell.modelData.kind === "header"
                        ? function() { suggestion.expansion.toggle(suggestion.suggestionId) }
                        : cell.modelData.kind === "single"
                          ? function() { suggestion.model.navigation.showInFolders(cell.modelData.path) }
                          : null
            }
        }
    }
}
