import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The first opening: what the program does in three points and the one button that starts
// everything (also on Return).
Item {
    id: welcome

    required property AppModel model
    property bool shown: true

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: welcome.shown && !welcome.model.cleanups.confirmation.active
        autoRepeat: false
        onActivated: welcome.model.begin()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        spacing: 0

        Text {
            objectName: "headline"
            Layout.fillWidth: true
            Layout.topMargin: 26
            text: qsTr("Never be surprised by a full disk again.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.display(28)
            color: Theme.ink
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: qsTr("Marrowfen watches your free space and quietly keeps track of what's using it.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.font(13)
            color: Theme.secondary
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 26
            spacing: 16

            Repeater {
                model: [
                    { symbol: "notifications", title: "A heads-up before you run out",
                      detail: "You choose the level. 20 GB free by default." },
                    { symbol: "eco", title: "Scans you'll never notice",
                      detail: "Low priority, every few hours." },
                    { symbol: "manage_search", title: "Answers ready instantly",
                      detail: "What grew, what's big, and what's safe to clean." },
                ]
                delegate: RowLayout {
                    id: point
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12

                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 30
                        implicitHeight: 30
                        radius: 8
                        color: Theme.button
                        Symbol {
                            anchors.centerIn: parent
                            name: point.modelData.symbol
                            size: 13
                            color: Theme.ink
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: point.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.font(13, Font.DemiBold)
                            color: Theme.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: point.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.font(12)
                            color: Theme.secondary
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 16
        }

        PrimaryButton {
            verticalPadding: 9
            dimsWhenDisabled: false
            objectName: "startButton"
            fullWidth: true
            text: qsTr("Start first scan")
            onClicked: welcome.model.begin()
        }
    }
}
