import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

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
            PrimaryButton { verticalPadding: 9; dimsWhenDisabled: false; text: "Scan now"; down: showPressed }
            SecondaryButton { compact: true; dimsWhenDisabled: false; text: "Choose…"; down: showPressed }
        }
        PrimaryButton { verticalPadding: 9; dimsWhenDisabled: false; text: "Start scanning"; fullWidth: true; down: showPressed }
        RowLayout {
            Layout.maximumWidth: 200
            spacing: 8
            SecondaryButton { compact: true; dimsWhenDisabled: false; text: "Send a test notification now" }
        }
        Item { Layout.fillHeight: true }
    }
}
