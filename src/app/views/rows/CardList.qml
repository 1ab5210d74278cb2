pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

// A list in one card with a RowDivider between consecutive rows (none above the first, none
// after the last). Callers pass `model` (a list model or an array) and `row`, a Component
// that builds one row; inside it `entry` is the item (its roles by name, `entry.modelData`
// for an array) and `index` its position. An empty list is an empty card: callers show a
// Placeholder instead. Rows from `foldsFrom` on, with their dividers, take only `unfolded`
// (0 to 1) of their room, as an Unfold's share gives it: the rows a toggle adds and takes away.
Card {
    id: list

    property alias model: rows.model
    property Component row
    readonly property alias count: rows.count
    property int foldsFrom: 0
    property real unfolded: 1

    Repeater {
        id: rows
        delegate: FoldingColumn {
            id: cell
            required property int index
            required property var model

            Layout.fillWidth: true
            share: cell.index >= list.foldsFrom ? list.unfolded : 1

            RowDivider {
                objectName: "divider"
                Layout.fillWidth: true
                visible: cell.index > 0
            }
            Loader {
                id: loader
                // The row component reads these two by name.
                property var entry: null
                property int index: cell.index

                // The delegate's model goes null for a moment before the delegate goes, when
                // the list is reset or its row removed; the row keeps its last entry until then.
                Binding on entry {
                    when: cell.model !== null
                    value: cell.model
                    restoreMode: Binding.RestoreNone
                }

                Layout.fillWidth: true
                sourceComponent: list.row
            }
        }
    }
}
