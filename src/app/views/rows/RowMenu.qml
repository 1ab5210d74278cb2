import QtQuick
import QtQuick.Templates
import QuenbyTheme

// The context menu of a row and the baseline picker: a card-coloured popup with a hairline
// outline. It takes the keyboard while open; opened from the keys, it hands the focus back to
// `focusBack` on closing.
Menu {
    id: menu

    property Item focusBack: null

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    // Kept inside the window, as near its opening point as fits.
    margins: 0
    overlap: 1
    focus: true
    padding: 4
    onClosed: {
        if (focusBack) focusBack.forceActiveFocus(Qt.ShortcutFocusReason)
        focusBack = null
    }
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }

    // Its entries, one under the other; scrolls only where the window is shorter than they are.
    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: menu.currentIndex
    }
}
