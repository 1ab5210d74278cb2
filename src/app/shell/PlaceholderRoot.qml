// Stands in for the app's root view until it exists: fills the surface and names the program.
import QtQuick

Rectangle {
    id: root
    required property QtObject model
    required property bool windowed

    color: "#FBFAF7"
    border.color: root.windowed ? "transparent" : "#D9D6CF"
    border.width: 1

    Text {
        anchors.centerIn: parent
        text: "Marrowfen"
        textFormat: Text.PlainText
        font.pointSize: 15 * 0.75
        color: "#1D1B18"
    }
}
