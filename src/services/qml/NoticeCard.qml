import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import AppServices

// One notice: the title with the close button, the text, and the notice's buttons, on a
// 320-pt card. Everything it shows comes from the Notices controller as plain text.
Item {
    id: card

    required property string title
    required property string text
    required property int buttons
    property string linkTitle

    signal closeClicked()
    signal linkClicked()
    signal answered(bool share)

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 36
    width: 320
    height: implicitHeight

    // The shadow: black at 10 %, blurred 24 pt, 10 pt down. Drawn once per size on a canvas
    // (the software renderer has no shader effects): the shape sits outside the canvas and
    // only its offset shadow falls inside.
    Canvas {
        id: shadow
        readonly property real margin: 48
        x: -margin
        y: -margin
        width: card.width + 2 * margin
        height: card.height + 2 * margin
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const away = width + 100
            ctx.shadowColor = Qt.rgba(0, 0, 0, 0.10)
            ctx.shadowBlur = 24
            ctx.shadowOffsetX = away
            ctx.shadowOffsetY = 10
            ctx.fillStyle = "black"
            ctx.beginPath()
            ctx.roundedRect(margin - away, margin, card.width, card.height, 14, 14)
            ctx.fill()
        }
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

    ColumnLayout {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 0

        RowLayout {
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
                wrapMode: Text.Wrap
                FontMetrics { id: titleMetrics; font: titleText.font }
            }
            // Centred on the title's first line, reaching 6 pt into the card's padding.
            IconButton {
                objectName: "closeButton"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: (titleMetrics.height - size) / 2
                Layout.rightMargin: -6
                symbol: "xmark"
                help: "Close"
                size: 22
                onClicked: card.closeClicked()
            }
        }

        Text {
            objectName: "noticeText"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: card.text
            textFormat: Text.PlainText
            font: Theme.font(13)
            color: Theme.secondary
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontMetrics.lineSpacing + 2
            FontMetrics { id: fontMetrics; font: Theme.font(13) }
        }

        RowLayout {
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

        PrimaryButton {
            objectName: "linkButton"
            Layout.topMargin: 14
            visible: card.buttons === Notices.Link
            text: card.linkTitle
            onClicked: card.linkClicked()
        }
    }
}
