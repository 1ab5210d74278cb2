import QtQuick
import QtQuick.Layouts
import Marrowfen

// Both button styles: at rest or pressed, the primary one also across the full width, and a
// secondary button with a long title in a row too narrow for it.
Item {
    required property string variant
    readonly property bool showPressed: variant === "pressed"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 8
            PrimaryButton { text: "Scan now"; down: showPressed }
            SecondaryButton { text: "Choose…"; down: showPressed }
        }
        PrimaryButton { text: "Start scanning"; fullWidth: true; down: showPressed }
        RowLayout {
            Layout.maximumWidth: 200
            spacing: 8
            SecondaryButton { text: "Send a test notification now" }
        }
        Item { Layout.fillHeight: true }
    }
}
