// What each surface shows: the app's root view with the notices laid over it. The panel and
// the main window each make one from this component, handed the model and `windowed`.
import QtQuick
import AppServices

Item {
    id: surface
    required property QtObject model
    required property bool windowed

    // Stands in for the app's root view until it exists.
    Rectangle {
        anchors.fill: parent
        color: "#FBFAF7"
        border.color: surface.windowed ? "transparent" : "#D9D6CF"
        border.width: 1

        Text {
            anchors.centerIn: parent
            text: "Marrowfen"
            textFormat: Text.PlainText
            font.pointSize: 15 * 0.75
            color: "#1D1B18"
        }
    }

    NoticeHost {
        anchors.fill: parent
    }
}
