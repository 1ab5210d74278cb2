import QtQuick
import QuenbyTheme
import QuenbyUI

// A row's keyboard handle and accessible face, laid over the whole row under its pointer
// handling. It takes the focus from Tab and the arrows and draws the focus ring for keyboard
// focus only; Return, Enter and Space report `activated`, the Menu key and Shift+F10
// `menuRequested` (screen readers reach both as actions). A list is one Tab stop: the rows of
// one card (or one list view) take Tab only on the row the keyboard was last on (the first
// until then), and Tab and Shift+Tab from a row leave the list for the control after or
// before it (forward, the row's own Tab stops come first). Up and Down move to the
// neighbouring row, Home and End to the first and last, Page Up and Page Down by a screenful;
// in a ListView, which makes only the rows near the view, they go by index. A list of its own
// kind sets `moveBy`: a function(steps) that focuses the row `steps` away, or an end for
// ±Infinity, and returns whether it handled the move. Screen readers read `name`,
// `description` and the states: `disclosed` (undefined for a row that does not expand, else
// whether it is expanded), `selected`, `busy`.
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

    // The list this row is listed in: the list view whose delegate holds it, else the card;
    // null for a row on its own, which is a Tab stop like any control.
    readonly property Item rows: handle.listOf(handle.parent)
    activeFocusOnTab: {
        const list = handle.rows
        if (!list) return true
        if (handle.isListView(list))
            return !list.currentItem || list.currentItem === handle.cellIn(list, handle)
        const current = list.tabStopRow
        return !current || !current.visible || !current.enabled || current === handle
    }

    function isListView(item) {
        return typeof item.itemAtIndex === "function" && typeof item.positionViewAtIndex === "function"
                && typeof item.indexAt === "function"
    }
    function listOf(from) {
        for (let p = from; p; p = p.parent) {
            if (handle.isListView(p) || p.tabStopRow !== undefined) return p
        }
        return null
    }
    // The delegate of `view` that holds `item`; null for its header, its footer and the rest.
    function cellIn(view, item) {
        for (let p = item; p; p = p.parent) {
            if (p.parent === view.contentItem)
                return p === view.headerItem || p === view.footerItem ? null : p
        }
        return null
    }
    function inList(list, item) {
        if (handle.isListView(list)) return handle.cellIn(list, item) !== null
        for (let p = item.parent; p; p = p.parent) {
            if (p === list) return true
        }
        return false
    }
    function ownedByRow(item) {
        for (let p = item.parent; p; p = p.parent) {
            if (p === handle.parent) return true
        }
        return false
    }

    // Tab enters the list here next time.
    function becomeTabStop() {
        const list = handle.rows
        if (!list) return
        if (handle.isListView(list)) {
            const at = handle.mapToItem(list.contentItem, handle.width / 2, handle.height / 2)
            const index = list.indexAt(at.x, at.y)
            if (index >= 0 && list.currentIndex !== index) list.currentIndex = index
        } else {
            list.tabStopRow = handle
        }
    }

    // Moves the keyboard from `from` (this handle or one of the row's own controls) to the
    // next Tab stop outside the list, forward or back; forward from the handle, the row's own
    // stops come first. False when there is none, so the key goes on as usual.
    function leave(forward, from) {
        const list = handle.rows
        if (!list) return false
        const start = from ?? handle
        let item = start.nextItemInFocusChain(forward)
        for (let guard = 0; item && item !== start && guard < 4096; ++guard) {
            if (!handle.inList(list, item) || (forward && start === handle && handle.ownedByRow(item))) {
                item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return true
            }
            item = item.nextItemInFocusChain(forward)
        }
        return false
    }

    // The visible rows of the card, in the order they show.
    function rowsIn(item, into) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible) continue
            if (child.isRowHandle === true) {
                if (child.enabled) into.push(child)
            } else {
                handle.rowsIn(child, into)
            }
        }
        return into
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
        const list = handle.rows
        if (!list) return
        if (handle.isListView(list)) {
            handle.moveInList(list, steps)
            return
        }
        const all = handle.rowsIn(list, [])
        const at = all.indexOf(handle)
        if (at < 0) return
        const target = all[Math.max(0, Math.min(all.length - 1, at + steps))]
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

    onActiveFocusChanged: {
        if (!activeFocus) return
        becomeTabStop()
        reveal()
    }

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
        case Qt.Key_Tab:
            if (!handle.leave(!shift)) return
            break
        case Qt.Key_Backtab:
            if (!handle.leave(false)) return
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
