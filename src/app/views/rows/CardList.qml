import QtQuick
import QtQuick.Layouts
import Marrowfen

// A list in one card with a RowDivider between consecutive rows (none above the first, none
// after the last). Callers pass `model` (a list model or an array) and `row`, a Component
// that builds one row; inside it `entry` is the item (its roles by name, `entry.modelData`
// for an array) and `index` its position. An empty list is an empty card: callers show a
// Placeholder instead.
Card {
    id: list

    property alias model: rows.model
    property Component row
    readonly property alias count: rows.count

    Repeater {
        id: rows
        delegate: ColumnLayout {
            id: cell
            required property int index
            required property var model

            Layout.fillWidth: true
            spacing: 0

            RowDivider {
                objectName: "divider"
                Layout.fillWidth: true
                visible: cell.index > 0
            }
            Loader {
                // The row component reads these two by name.
                property var entry: cell.model
                property int index: cell.index

                Layout.fillWidth: true
                sourceComponent: list.row
            }
        }
    }
}
