import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The root view by keys alone over the real model: Tab reaches a row of each tab, the arrows
// move along the rows and the tab bar, Shift+F10 opens the row's menu, the keys pick "Copy
// Path" and the keyboard comes back to the row; Escape closes the menu and the picker before
// anything else; the confirmation card takes the keyboard and gives it back.
Item {
    id: root
    width: 460
    height: 700

    RootView {
        id: view
        anchors.fill: parent
        model: Rig.model
        windowed: false
    }

    TestCase {
        id: test
        name: "Keyboard"
        when: windowShown

        function focused() { return root.Window.activeFocusItem }

        function find(item, name) {
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }

        // Presses Tab until the keyboard is on a row, at most `limit` times; the row's handle.
        function tabToRow(limit) {
            for (let i = 0; i < limit; ++i) {
                keyClick(Qt.Key_Tab)
                if (focused() && focused().isRowHandle === true) return focused()
            }
            fail("no row reached by Tab; the keyboard is on " + focused())
        }

        // The item row a handle belongs to.
        function rowOf(handle) { return handle.parent }

        function initTestCase() {
            Rig.showSnapshot(false)
            Rig.showSnapshot(true)
            Rig.settle()
        }

        function init() {
            Rig.model.navigation.showingSettings = false
            Rig.model.cleanups.confirmation.cancel()
            Rig.forgetDesktop()
            view.forceActiveFocus()
        }

        // The menu entry the keys highlight.
        function current(menu) {
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).highlighted) return menu.itemAt(i)
            return null
        }

        function copyPathOfARow(tab) {
            Rig.model.navigation.tab = tab
            wait(0)
            if (tab === Tab.Developer) {
                Rig.showWorktrees(2, 300000000)
                Rig.settle()
            }
            const handle = tabToRow(30)
            verify(handle.ringShown)
            const row = rowOf(handle)
            verify(row.path.length > 0)

            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            tryVerify(() => row.menu && row.menu.opened)
            // Down to "Copy Path", then Return.
            for (let i = 0; i < 6 && !(current(row.menu) && current(row.menu).text === "Copy Path"); ++i)
                keyClick(Qt.Key_Down)
            compare(current(row.menu).text, "Copy Path")
            keyClick(Qt.Key_Return)
            tryVerify(() => !row.menu.visible)
            compare(Rig.copied, row.path)
            // The keyboard is back on the row, ring and all.
            compare(focused(), handle)
            verify(handle.ringShown)
            return handle
        }

        function test_overviewRows() { copyPathOfARow(Tab.Overview) }
        function test_foldersRows() { copyPathOfARow(Tab.Folders) }
        function test_largeFilesRows() { copyPathOfARow(Tab.Files) }
        function test_developerRows() { copyPathOfARow(Tab.Developer) }

        function test_arrowsMoveAlongTheRows() {
            Rig.model.navigation.tab = Tab.Files
            wait(0)
            const first = tabToRow(30)
            compare(rowOf(first).title, "disk.iso")
            keyClick(Qt.Key_Down)
            compare(rowOf(focused()).title, "backup.tar")
            keyClick(Qt.Key_End)
            compare(rowOf(focused()).title, "movie.mkv")
            keyClick(Qt.Key_Down)  // the last row stays
            compare(rowOf(focused()).title, "movie.mkv")
            keyClick(Qt.Key_PageUp)
            compare(rowOf(focused()).title, "disk.iso")
            keyClick(Qt.Key_Home)
            compare(focused(), first)
            verify(first.ringShown)
        }

        // A long folder: the list makes only the rows near the view; the keys still reach
        // the last one and come back.
        function test_keysReachEveryRowOfALongFolder() {
            const children = []
            for (let i = 0; i < 80; ++i)
                children.push({name: "f" + (i < 10 ? "0" : "") + i, size: (200 - i) * 1000000})
            Rig.showTree(Rig.home, children)
            Rig.model.navigation.folderPath = Rig.home
            Rig.model.navigation.tab = Tab.Folders
            wait(0)
            const first = tabToRow(30)
            compare(rowOf(first).title, "f00")
            keyClick(Qt.Key_End)
            tryVerify(() => focused() && focused().isRowHandle === true && rowOf(focused()).title === "f79")
            keyClick(Qt.Key_PageUp)
            const title = rowOf(focused()).title
            verify(title < "f79" && title > "f00", title)
            keyClick(Qt.Key_Home)
            tryVerify(() => focused() && focused().isRowHandle === true && rowOf(focused()).title === "f00")
            Rig.showSnapshot(true)
            Rig.settle()
        }

        function inside(item, ancestor) {
            for (let p = item; p; p = p.parent) if (p === ancestor) return true
            return false
        }

        // A list is one Tab stop: Tab from any row leaves it for the next control, Shift+Tab
        // comes back to the row the keyboard was last on.
        function test_aListIsOneTabStop() {
            Rig.model.navigation.tab = Tab.Files
            wait(0)
            const files = find(view, "files")
            const first = tabToRow(30)
            keyClick(Qt.Key_Down)
            const second = focused()
            compare(rowOf(second).title, "backup.tar")
            keyClick(Qt.Key_Tab)
            const after = focused()
            verify(after && !inside(after, files), "Tab stayed in the list: " + after)
            verify(after.isRowHandle !== true)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focused(), second)
            verify(second.ringShown)
            // From the control before the list, Tab enters on that row too.
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(!inside(focused(), files))
            keyClick(Qt.Key_Tab)
            compare(focused(), second)
        }

        // A long folder: the row last on stays the list's stop when it scrolls out of view.
        function test_aLongFolderKeepsItsStop() {
            const children = []
            for (let i = 0; i < 80; ++i)
                children.push({name: "g" + (i < 10 ? "0" : "") + i, size: (200 - i) * 1000000})
            Rig.showTree(Rig.home, children)
            Rig.model.navigation.folderPath = Rig.home
            Rig.model.navigation.tab = Tab.Folders
            wait(0)
            const list = find(view, "children")
            const first = tabToRow(30)
            // Back from a row: the folder's own header buttons, before the list.
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focused().objectName, "revealButton")
            verify(inside(focused(), list.headerItem))
            keyClick(Qt.Key_Tab)
            compare(focused(), first)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(rowOf(focused()).title, "g02")
            keyClick(Qt.Key_Tab)
            verify(focused().isRowHandle !== true && !inside(focused(), list.contentItem))
            list.positionViewAtEnd()
            wait(0)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            tryVerify(() => focused() && focused().isRowHandle === true && rowOf(focused()).title === "g02")
            Rig.showSnapshot(true)
            Rig.settle()
        }

        function test_returnActivatesTheRow() {
            Rig.model.navigation.tab = Tab.Files
            wait(0)
            const handle = tabToRow(30)
            keyClick(Qt.Key_Return)
            compare(Rig.reveals, [rowOf(handle).path])
            keyClick(Qt.Key_Space)
            compare(Rig.reveals.length, 2)
        }

        function test_tabBarByArrows() {
            Rig.model.navigation.tab = Tab.Overview
            wait(0)
            const overview = find(view, "tab:Overview")
            for (let i = 0; i < 10 && focused() !== overview; ++i) keyClick(Qt.Key_Tab)
            compare(focused(), overview)
            verify(overview.visualFocus)
            keyClick(Qt.Key_Right)
            compare(Rig.model.navigation.tab, Tab.Folders)
            compare(focused(), find(view, "tab:Folders"))
            keyClick(Qt.Key_End)
            compare(Rig.model.navigation.tab, Tab.Developer)
            keyClick(Qt.Key_Right)  // the last tab stays
            compare(Rig.model.navigation.tab, Tab.Developer)
            keyClick(Qt.Key_Home)
            compare(Rig.model.navigation.tab, Tab.Overview)
            // The bar is one stop: Tab leaves it.
            keyClick(Qt.Key_Tab)
            verify(focused().objectName.indexOf("tab:") !== 0)
        }

        function test_escapeClosesTheMenuOnly() {
            Rig.model.navigation.tab = Tab.Files
            wait(0)
            const handle = tabToRow(30)
            keyClick(Qt.Key_Menu)
            const row = rowOf(handle)
            tryVerify(() => row.menu && row.menu.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !row.menu.visible)
            compare(focused(), handle)
            compare(Rig.model.navigation.tab, Tab.Files)
        }

        function test_escapeClosesThePickerOnly() {
            Rig.model.navigation.showingSettings = true
            wait(0)
            const page = find(view, "settingsPage").item
            const picker = find(page, "intervalPicker")
            picker.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryVerify(() => picker.popup.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.popup.visible)
            verify(Rig.model.navigation.showingSettings)
            compare(focused(), picker)
        }

        function test_confirmationCardTakesAndGivesBackTheKeyboard() {
            Rig.model.navigation.tab = Tab.Files
            wait(0)
            const handle = tabToRow(30)
            keyClick(Qt.Key_Menu)
            const row = rowOf(handle)
            tryVerify(() => row.menu && row.menu.opened)
            for (let i = 0; i < 8 && !(current(row.menu) && current(row.menu).text.indexOf("Trash") >= 0); ++i)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(() => Rig.model.cleanups.confirmation.active)
            tryCompare(test, "cardHasFocus", true)
            // Tab stays on the card: its handle, Cancel, the action, around again.
            keyClick(Qt.Key_Tab)
            compare(focused().objectName, "cancelButton")
            // Return on a focused Cancel cancels.
            keyClick(Qt.Key_Return)
            verify(!Rig.model.cleanups.confirmation.active)
            tryCompare(test, "onRow", true)
            verify(handle.ringShown)
        }
        readonly property bool cardHasFocus: !!root.Window.activeFocusItem && root.Window.activeFocusItem.objectName === "cardFocus"
        readonly property bool onRow: !!root.Window.activeFocusItem && root.Window.activeFocusItem.isRowHandle === true
    }
}
