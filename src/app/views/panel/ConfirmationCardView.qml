pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The modal card every destructive action passes through, over a dimmed page. Return
// confirms (the model clears the card, then runs the action once); Cancel or a click on the
// dimmed area cancels; a click on the card does nothing. Escape is the window's handler.
// `radius` rounds the dimmed area with the page's corners. Opening takes the keyboard onto the
// card (Tab and Shift+Tab then stay among its buttons); closing hands it back to where it was.
// With Cancel focused, Return cancels: a key that confirms from a focused Cancel would remove
// what the user just chose to keep.
Item {
    id: overlay

    required property ConfirmationCard confirmation
    property real radius: 0
    property bool shown: true

    readonly property real contentWidth: Math.max(0, width - 56 - 40)
    // Where the keyboard was before the card opened, and whether it showed its ring there.
    property Item returnFocus: null
    property bool returnRing: false

    // Made by its loader on the first action that asks, so it may open visible.
    Component.onCompleted: if (visible) followVisibility()
    onVisibleChanged: followVisibility()

    function followVisibility() {
        if (visible) {
            const was = Window.activeFocusItem
            overlay.returnFocus = was
            overlay.returnRing = !!was && (was.visualFocus === true || was.ringShown === true)
            cardFocus.forceActiveFocus(Qt.TabFocusReason)
        } else if (overlay.returnFocus && overlay.returnFocus.visible) {
            overlay.returnFocus.forceActiveFocus(overlay.returnRing ? Qt.TabFocusReason : Qt.OtherFocusReason)
            overlay.returnFocus = null
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: overlay.shown && overlay.visible && overlay.confirmation.active && !cancel.activeFocus
        autoRepeat: false
        onActivated: overlay.confirmation.confirm()
    }

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        radius: overlay.radius
        color: Qt.rgba(0, 0, 0, 0.18)

        // Takes the hover too, so nothing under the card keeps its hover look or tool tip.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: overlay.confirmation.cancel()
        }
    }

    // The shadow, black at 0.12 spread over 20 pt and 8 pt down: stacked translucent rings,
    // so it needs no shader and draws on the software renderer.
    Repeater {
        model: 10
        delegate: Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: card.x - spread
            y: card.y + 8 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: 14 + spread
            color: Qt.rgba(0, 0, 0, 0.012)
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        x: 28
        width: overlay.width - 56
        height: stack.implicitHeight + 40
        anchors.verticalCenter: parent.verticalCenter
        radius: 14
        color: Theme.card
        border.width: 1
        border.color: Theme.border

        // Takes clicks on the card so they do not reach the backdrop.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }

        // The card as screen readers meet it on opening: a dialog named by its title. Tab and
        // Shift+Tab cycle the card, Cancel and the action.
        FocusScope {
            id: keyScope
            anchors.fill: parent
            Keys.onTabPressed: overlay.cycle(1)
            Keys.onBacktabPressed: overlay.cycle(-1)

            FocusHandle {
                id: cardFocus
                objectName: "cardFocus"
                anchors.fill: parent
                accessibleRole: Accessible.Dialog
                name: overlay.confirmation.title
                description: overlay.confirmation.subject
                Accessible.ignored: false
            }
        }

        ColumnLayout {
            id: stack
            x: 20
            y: 20
            width: overlay.contentWidth
            spacing: 12

            Text {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: TextRules.visibleName(overlay.confirmation.title)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.display(24)
                color: Theme.ink
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                Text {
                    objectName: "cardSubject"
                    Layout.fillWidth: true
                    text: TextRules.visibleName(overlay.confirmation.subject)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(13, Font.Medium)
                    color: Theme.ink
                }
                Text {
                    id: detail
                    objectName: "cardDetail"
                    Layout.fillWidth: true
                    visible: overlay.confirmation.hasDetail
                    text: TextRules.middleTruncated(overlay.confirmation.detail, font, overlay.contentWidth, 2)
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    font: Theme.font(11.5)
                    color: Theme.secondary
                }
            }

            Text {
                objectName: "cardNote"
                Layout.fillWidth: true
                text: TextRules.noteRichText(overlay.confirmation.note)
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font: Theme.font(12)
                color: Theme.secondary
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 8

                Item { Layout.fillWidth: true }
                SecondaryButton {
                    id: cancel
                    compact: true
                    dimsWhenDisabled: false
                    objectName: "cancelButton"
                    Keys.onReturnPressed: overlay.confirmation.cancel()
                    Keys.onEnterPressed: overlay.confirmation.cancel()
                    text: qsTr("Cancel")
                    onClicked: overlay.confirmation.cancel()
                }
                PrimaryButton {
                    id: confirm
                    verticalPadding: 9
                    dimsWhenDisabled: false
                    objectName: "confirmButton"
                    text: overlay.confirmation.actionTitle
                    onClicked: overlay.confirmation.confirm()
                }
            }
        }
    }

    function cycle(steps) {
        const at = cancel.activeFocus ? 1 : confirm.activeFocus ? 2 : 0
        const next = (at + steps + 3) % 3
        const reason = steps > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason
        if (next === 1) cancel.forceActiveFocus(reason)
        else if (next === 2) confirm.forceActiveFocus(reason)
        else cardFocus.forceActiveFocus(reason)
    }
}
