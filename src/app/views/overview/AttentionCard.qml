import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The frame of the Overview's attention cards: an icon in the card's colour, a bold line, a
// secondary line that wraps, and a row of a primary and a secondary button; while the card's
// clean-up runs, a spinner and `busyText` stand in for the buttons.
Item {
    id: card

    property string symbol
    property color iconColor: AppTheme.warning
    property color fill: AppTheme.warningFill
    property color outline: AppTheme.warningBorder
    property string headline
    property string detail
    property bool isBusy: false
    property string busyText
    property string primaryTitle
    // False takes the primary button away (the model says its action cannot succeed).
    property bool offersPrimary: true
    property string secondaryTitle
    signal primaryClicked()
    signal secondaryClicked()

    Layout.fillWidth: true
    implicitWidth: frame.implicitWidth + 28
    implicitHeight: frame.implicitHeight + 28

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: card.fill
        border.width: 1
        border.color: card.outline
    }

    RowLayout {
        id: frame
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        Symbol {
            Layout.preferredWidth: 20
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: card.symbol
            size: 15
            font.weight: Font.Medium
            color: card.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Text {
                objectName: "headline"
                Layout.fillWidth: true
                text: TextRules.visibleName(card.headline)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(13, Font.DemiBold)
                color: Theme.ink
            }
            Text {
                objectName: "detail"
                Layout.fillWidth: true
                text: TextRules.visibleName(card.detail)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(12)
                color: Theme.secondary
            }
            RowLayout {
                Layout.topMargin: 4
                spacing: 8

                Spinner {
                    objectName: "spinner"
                    visible: card.isBusy
                    running: visible
                    diameter: 20
                    padding: 2
                }
                Text {
                    objectName: "busyText"
                    visible: card.isBusy
                    text: card.busyText
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Theme.secondary
                }
                PrimaryButton {
                    verticalPadding: 9
                    dimsWhenDisabled: false
                    objectName: "primaryButton"
                    visible: !card.isBusy && card.offersPrimary
                    text: card.primaryTitle
                    onClicked: card.primaryClicked()
                }
                SecondaryButton {
                    compact: true
                    dimsWhenDisabled: false
                    objectName: "secondaryButton"
                    visible: !card.isBusy
                    text: card.secondaryTitle
                    onClicked: card.secondaryClicked()
                }
            }
        }
    }
}
