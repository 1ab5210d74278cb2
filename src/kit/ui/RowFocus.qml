import QtQuick
import QuenbyTheme
import QuenbyUI

// A row's keyboard handle and accessible face, laid over the whole row under its pointer
// handling. It takes the focus from Tab and the arrows and draws the focus ring for keyboard
// focus only; Return, Enter and Space report `activated`, the Menu key and Shift+F10
// `menuRequested` (screen readers reach both as actions). Up and Down move to the
// neighbouring row, Home and End to the first and last, Page Up and Page Down by a
// screenful, all among the rows that follow one another in the focus chain (a row's own
// buttons in between are passed over); in a ListView, which makes only the rows near the view,
// they go by index. A list of its own kind sets `moveBy`: a function(steps) that focuses the
// row `steps` away, or an end for ±Infinity, and returns whether it handled the move. Screen readers read `name`, `description` and the
// states: `disclosed` (undefined for a row that does not expand, else whether it is expanded),
// `selected`, `busy`.
FocusHandle {
    id: handle

    property var disclosed: undefined
    property real radius: 0
    property var moveBy: null
    readonly property bool isRowHandle: true
    readonly property bool ringShown: keyboardFocus && activeFocus

    signal activated()
    signal menuRequested()

    anchors.fill: parent
    // Makes Qt Quick list the handle among its parent's accessible children.
    Accessible.ignored: false
    expandable: disclosed !== undefined
    expanded: disclosed === true
    onPressAction: handle.activated()
    onMenuAction: handle.menuRequested()

    // Over the row's content and buttons, which would hide part of it; it takes no input.
    FocusRing {
        parent: handle.parent
        z: 100
        shown: handle.ringShown
        radius: handle.radius
        inset: 1
    }

    // The row that follows (forward) or precedes this one in the focus chain, or null when the
    // next thing in the chain is not a row (the list ends there).
    function neighbour(forward) {
        let item = handle.nextItemInFocusChain(forward)
        for (let guard = 0; item && item !== handle && guard < 64; ++guard) {
            if (item.isRowHandle === true) return item
            if (!handle.insideRow(item)) return null
            item = item.nextItemInFocusChain(forward)
        }
        return null
    }
    // Whether `item` is one of a row's own buttons: an ancestor holds a row handle.
    function insideRow(item) {
        for (let p = item.parent; p; p = p.parent) {
            for (let i = 0; i < p.children.length; ++i)
                if (p.children[i].isRowHandle === true) return true
        }
        return false
    }

    // The list view whose delegate holds this row, if any: it makes only the rows near the
    // view, so moves go by index there.
    function listView() {
        for (let p = handle.parent; p; p = p.parent) {
            if (typeof p.itemAtIndex === "function" && typeof p.positionViewAtIndex === "function"
                    && typeof p.indexAt === "function")
                return p
        }
        return null
    }
    function handleIn(item) {
        if (!item) return null
        if (item.isRowHandle === true) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = handleIn(item.children[i])
            if (found) return found
        }
        return null
    }
    function moveInList(view, steps) {
        const at = handle.mapToItem(view.contentItem, handle.width / 2, handle.height / 2)
        const index = view.indexAt(at.x, at.y)
        if (index < 0) return false
        const to = Math.max(0, Math.min(view.count - 1, index + steps))
        if (to === index) return true
        view.positionViewAtIndex(to, ListView.Contain)
        const target = handleIn(view.itemAtIndex(to))
        if (target) target.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    function move(steps) {
        if (handle.moveBy && handle.moveBy(steps)) return
        const view = handle.listView()
        if (view && handle.moveInList(view, steps)) return
        let target = handle
        const forward = steps > 0
        for (let n = Math.abs(steps); n > 0; --n) {
            const next = target.neighbour(forward)
            if (!next || next === handle) break
            target = next
        }
        if (target !== handle) {
            target.forceActiveFocus(Qt.TabFocusReason)
            target.reveal()
        }
    }

    // How many rows a page holds: the rows that fit in the scrolling view around this one.
    function pageRows() {
        for (let p = handle.parent; p; p = p.parent) {
            if (p.contentY !== undefined && p.height > 0)
                return Math.max(1, Math.floor(p.height / Math.max(1, handle.height)) - 1)
        }
        return 10
    }

    // Scrolls the nearest enclosing Flickable so that the row is wholly on screen.
    function reveal() {
        for (let p = handle.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentItem === undefined || p.height <= 0) continue
            const top = handle.mapToItem(p.contentItem, 0, 0).y
            const bottom = top + handle.height
            const originY = p.originY ?? 0
            const maxY = Math.max(originY, p.contentHeight + originY - p.height + (p.bottomMargin ?? 0))
            if (top < p.contentY)
                p.contentY = Math.max(originY - (p.topMargin ?? 0), top - 8)
            else if (bottom > p.contentY + p.height)
                p.contentY = Math.min(maxY, bottom - p.height + 8)
            return
        }
    }

    onActiveFocusChanged: if (activeFocus) reveal()

    Keys.onPressed: event => {
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            handle.activated()
            break
        case Qt.Key_Menu:
            handle.menuRequested()
            break
        case Qt.Key_F10:
            if (!shift) return
            handle.menuRequested()
            break
        case Qt.Key_Up: handle.move(-1); break
        case Qt.Key_Down: handle.move(1); break
        case Qt.Key_Home: handle.move(-Infinity); break
        case Qt.Key_End: handle.move(Infinity); break
        case Qt.Key_PageUp: handle.move(-handle.pageRows()); break
        case Qt.Key_PageDown: handle.move(handle.pageRows()); break
        default:
            return
        }
        event.accepted = true
    }
}
