// The peer of the desktop benchmark: a bare Qt Quick Controls window with a short list.
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 460
    height: 700
    visible: true
    title: "bare"

    ListView {
        anchors.fill: parent
        model: 20
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: "Row " + index
        }
    }
}
