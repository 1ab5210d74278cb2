pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The action strip over an ItemRow's trailing end, fading in from the row's colour over its
// first quarter: the caller's button, reveal and trash, or a spinner while the row's item is
// busy. The row makes it the first time it shows and keeps it.
Item {
    id: strip

    required property ItemRow row
    // The row's own keyboard handling: Tab from the caller's button goes back through it.
    required property RowFocus keys

    width: buttons.implicitWidth + 34

    readonly property color tint: strip.row.look.stripOnHover ? Theme.hover : Theme.card
    // One of its buttons has the keyboard: the row shows as under the pointer meanwhile.
    readonly property bool holdsFocus: customButton.activeFocus || revealButton.activeFocus
                                       || trashButton.activeFocus
    onHoldsFocusChanged: strip.row.stripHoldsFocus = holdsFocus

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.alpha(strip.tint, 0) }
            GradientStop { position: 0.25; color: strip.tint }
        }
    }

    RowLayout {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Spinner {
            objectName: "spinner"
            visible: strip.row.look.spinner
            running: visible
            diameter: 26
            padding: 4
        }
        SecondaryButton {
            id: customButton
            compact: true
            dimsWhenDisabled: false
            objectName: "customButton"
            visible: !strip.row.look.spinner && strip.row.form.showsCustomButton
            Layout.rightMargin: 4
            text: strip.row.buttonTitle
            // The row's one own Tab stop, after the row itself: the menu has no entry for
            // it. Tab goes on out of the list.
            activeFocusOnTab: strip.keys.activeFocus || activeFocus
            Keys.onTabPressed: event => {
                if (event.modifiers & Qt.ShiftModifier)
                    strip.keys.forceActiveFocus(Qt.BacktabFocusReason)
                else
                    event.accepted = strip.keys.leave(true, customButton)
            }
            Keys.onBacktabPressed: strip.keys.forceActiveFocus(Qt.BacktabFocusReason)
            onClicked: strip.row.buttonClicked()
        }
        IconButton {
            id: revealButton
            size: 26
            symbolSize: 12
            objectName: "revealButton"
            // The menu and the row's own keys offer it to the keyboard.
            focusPolicy: Qt.NoFocus
            visible: !strip.row.look.spinner
            symbol: "search"
            help: ItemRowRules.revealTitle
            flipped: true
            onClicked: strip.row.reveal()
        }
        IconButton {
            id: trashButton
            size: 26
            symbolSize: 12
            objectName: "trashButton"
            focusPolicy: Qt.NoFocus
            visible: !strip.row.look.spinner && strip.row.offersRemoval
            symbol: strip.row.form.removalSymbol
            help: strip.row.form.removalHelp
            onClicked: strip.row.trash()
        }
    }
}
