import QtQuick
import QtQuick.Layouts

// A column of rows that a toggle brings and takes away: it takes `share` (0 to 1) of its
// height, cut off at the bottom and faded as much; at 1 it is the plain column, at 0 it is
// hidden and takes no room.
Item {
    id: folding

    property real share: 1
    default property alias content: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight * share
    visible: share > 0
    opacity: share
    clip: share < 1

    ColumnLayout {
        id: column
        width: folding.width
        spacing: 0
    }
}
