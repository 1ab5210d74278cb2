import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import AppServices

// One notice: the title with the close button, the text, and the notice's buttons, on a
// 320-pt card. Everything it shows comes from the Notices controller as plain text, already
// bounded; the card is at most `maximumHeight` tall (NoticeRules), its text scrolling inside.
Item {
    id: card

    required property string title
    required property string text
    required property int buttons
    property string linkTitle
    property real maximumHeight: Infinity

    signal closeClicked()
    signal linkClicked()
    signal answered(bool share)

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 36
    width: 320
    height: implicitHeight

    NoticeShadow {
        x: -margin
        y: -margin
        width: card.width + 2 * margin
        height: card.height + 2 * margin
    }

    // The card keeps the pointer to itself: rows under it neither hover nor take clicks.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }

    // Nothing the feed sends draws outside the card (stacked marks, say).
    Item {
        anchors.fill: parent
        clip: true

    ColumnLayout {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 0

        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            spacing: 8
            Text {
                id: titleText
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: card.title
                textFormat: Text.PlainText
                font: Theme.font(14, Font.DemiBold)
                color: Theme.ink
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                FontMetrics { id: titleMetrics; font: titleText.font }
            }
            // Centred on the title's first line, reaching 6 pt into the card's padding.
            IconButton {
                objectName: "closeButton"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: (titleMetrics.height - size) / 2
                Layout.rightMargin: -6
                symbol: "close"
                help: "Close"
                size: 22
                onClicked: card.closeClicked()
            }
        }

        Flickable {
            id: bodyView
            objectName: "noticeBody"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.preferredHeight: NoticeRules.bodyViewportHeight(
                noticeText.implicitHeight, card.maximumHeight - card.chromeHeight, noticeText.lineHeight)
            contentWidth: width
            contentHeight: noticeText.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            // A thin bar while the text scrolls, fading out after.
            ScrollIndicator.vertical: ScrollIndicator {
                id: scrollHint
                implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
                implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                padding: 2
                contentItem: Rectangle {
                    implicitWidth: 2
                    implicitHeight: 2
                    color: Theme.tertiary
                    visible: scrollHint.size < 1
                    opacity: scrollHint.active ? 0.75 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
            }

            Text {
                id: noticeText
                objectName: "noticeText"
                width: bodyView.width
                text: card.text
                textFormat: Text.PlainText
                font: Theme.font(13)
                color: Theme.secondary
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                lineHeightMode: Text.FixedHeight
                lineHeight: fontMetrics.lineSpacing + 2
                FontMetrics { id: fontMetrics; font: Theme.font(13) }
            }
        }

        RowLayout {
            id: answerRow
            Layout.topMargin: 14
            spacing: 8
            visible: card.buttons === Notices.UsageAnswer
            PrimaryButton {
                objectName: "shareButton"
                text: qsTr("Share")
                onClicked: card.answered(true)
            }
            SecondaryButton {
                objectName: "dontShareButton"
                text: qsTr("Don't share")
                onClicked: card.answered(false)
            }
        }

        // Elides within the card rather than widening it.
        PrimaryButton {
            id: linkButton
            objectName: "linkButton"
            Layout.topMargin: 14
            Layout.maximumWidth: column.width
            visible: card.buttons === Notices.Link
            text: card.linkTitle
            onClicked: card.linkClicked()
        }
    }
    }

    // Everything but the text's viewport: the padding, the title row and the buttons.
    readonly property real chromeHeight: 36 + titleRow.implicitHeight + 4
        + (answerRow.visible ? 14 + answerRow.implicitHeight : 0)
        + (linkButton.visible ? 14 + linkButton.implicitHeight : 0)
}
