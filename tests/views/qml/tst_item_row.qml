import QtQuick
import QtQuick.Layouts
import QtTest
import QuenbyTheme
import Marrowfen
import MarrowfenTest

// The item row against the real model and a recording desktop.
Item {
    id: root
    width: 420
    height: 400

    property int taps: 0
    property int buttonTaps: 0

    ColumnLayout {
        width: parent.width
        spacing: 0
        ItemRow {
            id: plain
            model: Rig.model
            path: Rig.home + "/Movies/x.txt"
            title: "<b>x</b>.txt"
            subtitle: "~/Movies"
            size: 3000000000
            canTrash: true
            action: function() { root.taps++ }
        }
        ItemRow {
            id: hidden
            model: Rig.model
            path: Rig.home + "/Movies"
            title: "Movies"
            isDirectory: true
            size: 3000000000
            showsChevron: false
        }
        ItemRow {
            id: chevron
            model: Rig.model
            path: Rig.home + "/Music"
            title: "Music"
            isDirectory: true
            size: 2000000000
            showsChevron: true
            buttonTitle: "Prune"
            onButtonClicked: root.buttonTaps++
        }
        ItemRow {
            id: busy
            model: Rig.model
            path: Rig.home + "/.local/share/Trash/files/old.iso"
            title: "old.iso"
            size: 5000000000
            canTrash: true
            isBusy: true
            showsChevron: true
            buttonTitle: "Prune"
        }
        ItemRow {
            id: trashOwn
            model: Rig.model
            path: Rig.home + "/.local/share/Trash/files"
            title: "files"
            isDirectory: true
            size: 800000000
            canTrash: true
        }
    }

    function child(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const c = item.children[i]
            if (c.objectName === name) return c
            const found = child(c, name)
            if (found) return found
        }
        return null
    }

    TestCase {
        name: "ItemRow"
        when: windowShown

        function init() {
            mouseMove(root, 410, 395)
            root.taps = 0
            root.buttonTaps = 0
            Rig.forgetDesktop()
            Rig.model.navigation.tab = Tab.Overview
            Rig.model.cleanups.confirmation.cancel()
        }

        function test_titlesArePlainText() {
            const title = child(plain, "title")
            compare(title.textFormat, Text.PlainText)
            compare(title.text, "<b>x</b>.txt")
            compare(child(plain, "size").text, "3 GB")
        }

        function test_pointerShowsTheStripAndHidesSizeAndChevron() {
            compare(child(chevron, "strip").visible, false)
            compare(child(chevron, "size").opacity, 1)
            compare(child(chevron, "chevron").opacity, 1)
            mouseMove(chevron, 100, chevron.height / 2)
            tryCompare(chevron, "pointerInside", true)
            compare(child(chevron, "strip").visible, true)
            compare(child(chevron, "size").opacity, 0)
            compare(child(chevron, "chevron").opacity, 0)
            compare(child(chevron, "customButton").visible, true)
            compare(child(chevron, "revealButton").help, "Show in File Manager")
            compare(child(chevron, "trashButton").visible, false)
            mouseMove(root, 410, 395)
            tryCompare(chevron, "pointerInside", false)
            compare(child(chevron, "strip").visible, false)
            compare(child(chevron, "size").opacity, 1)
        }

        function test_busyRowShowsOnlyTheSpinner() {
            compare(child(busy, "strip").visible, true)
            compare(child(busy, "spinner").visible, true)
            compare(child(busy, "revealButton").visible, false)
            compare(child(busy, "trashButton").visible, false)
            compare(child(busy, "customButton").visible, false)
            compare(child(busy, "size").opacity, 0)
            compare(child(busy, "chevron").opacity, 0)
            compare(busy.look.stripOnHover, false)
        }

        function test_sizeColumnLinesUp() {
            const hiddenSize = child(hidden, "size")
            const shownSize = child(chevron, "size")
            const plainSize = child(plain, "size")
            const a = hiddenSize.mapToItem(root, hiddenSize.width, 0).x
            const b = shownSize.mapToItem(root, shownSize.width, 0).x
            const c = plainSize.mapToItem(root, plainSize.width, 0).x
            compare(a, b)
            compare(child(hidden, "chevron").visible, true)
            compare(child(hidden, "chevron").opacity, 0)
            compare(child(plain, "chevron").visible, false)
            compare(c, b + 8 + 12)
        }

        function test_revealButtonRevealsWithoutTheRowsAction() {
            mouseMove(plain, 100, plain.height / 2)
            tryCompare(plain, "pointerInside", true)
            const reveal = child(plain, "revealButton")
            mouseClick(reveal)
            compare(Rig.reveals, [plain.path])
            compare(root.taps, 0)
            mouseClick(plain, 60, plain.height / 2)
            compare(root.taps, 1)
            compare(Rig.reveals.length, 1)
        }

        function test_customButtonRunsItsAction() {
            mouseMove(chevron, 100, chevron.height / 2)
            tryCompare(chevron, "pointerInside", true)
            mouseClick(child(chevron, "customButton"))
            compare(root.buttonTaps, 1)
        }

        function test_noActionIgnoresTaps() {
            mouseClick(hidden, 60, hidden.height / 2)
            compare(root.taps, 0)
            compare(Rig.model.navigation.tab, Tab.Overview)
        }

        // Right-clicks the row and waits for its menu to show.
        function openMenu(row) {
            mouseClick(row, 60, row.height / 2, Qt.RightButton)
            verify(row.menu !== null)
            tryCompare(row.menu, "opened", true)
        }

        function closeMenu(row) {
            row.menu.close()
            tryCompare(row.menu, "opened", false)
        }

        function entry(row, id) {
            for (let i = 0; i < row.menu.count; ++i) {
                const item = row.menu.itemAt(i)
                if (item.objectName === "menu." + id) return item
            }
            return null
        }

        function titles(row) {
            const result = []
            for (let i = 0; i < row.menu.count; ++i) result.push(row.menu.itemAt(i).text)
            return result
        }

        Component {
            id: freshRow
            ItemRow {
                model: Rig.model
                width: 420
                path: Rig.home + "/Movies/y.txt"
                title: "y.txt"
                canTrash: true
            }
        }

        // A row makes its menu on the first right-click, inside itself, and keeps that one.
        function test_menuIsMadeOnFirstOpenAndKept() {
            const row = createTemporaryObject(freshRow, root, { y: 300 })
            verify(row)
            compare(row.menu, null)
            openMenu(row)
            const made = row.menu
            compare(made.parent, row)
            compare(titles(row), ["Show in File Manager", "Show in Folders", "Copy Path", "", "Move to Trash…"])
            closeMenu(row)
            openMenu(row)
            compare(row.menu, made)
            closeMenu(row)
        }

        function test_menuCopiesThePath() {
            const row = plain
            row.path = "/srv/a/x"
            openMenu(row)
            mouseClick(entry(row, "copyPath"))
            compare(Rig.copied, "/srv/a/x")
            compare(row.menu.opened, false)
            compare(Rig.reveals, [])
            row.path = Rig.home + "/Movies/x.txt"
        }

        // A name's controls show as visible pictures and codes; Copy Path copies the real path.
        function test_hostileNamesShowTheirControlsAndCopyAsTheyAre() {
            const row = plain
            row.path = "/srv/a/line\nbreak\u202Etxt.exe"
            row.title = "line\nbreak\u202Etxt.exe"
            row.subtitle = "~/a\tb"
            compare(child(row, "title").text, "line\u2424break\u2039U+202E\u203Atxt.exe")
            compare(child(row, "subtitle").text, "~/a\u2409b")
            compare(child(row, "title").lineCount, 1)
            openMenu(row)
            mouseClick(entry(row, "copyPath"))
            compare(Rig.copied, "/srv/a/line\nbreak\u202Etxt.exe")
            row.path = Rig.home + "/Movies/x.txt"
            row.title = "<b>x</b>.txt"
            row.subtitle = "~/Movies"
        }

        function test_menuEntriesInOrder() {
            const expected = [
                [plain, ["Show in File Manager", "Show in Folders", "Copy Path", "", "Move to Trash…"]],
                [chevron, ["Show in File Manager", "Show in Folders", "Copy Path"]],
                [busy, ["Show in File Manager", "Show in Folders", "Copy Path", "", "Delete Permanently…"]],
            ]
            for (const [row, wanted] of expected) {
                openMenu(row)
                compare(titles(row), wanted)
                closeMenu(row)
            }
            compare(entry(plain, "divider").enabled, false)
        }

        function test_showInFoldersOpensTheParentAndIsAbsentOnFolders() {
            openMenu(plain)
            mouseClick(entry(plain, "showInFolders"))
            compare(Rig.folderPathInModel(), Rig.home + "/Movies")
            compare(Rig.tabInModel(), "Folders")
            tryCompare(plain.menu, "visible", false)  // a choice closes the menu, whatever it did
            compare(entry(plain, "showInFolders"), null)
            compare(titles(plain), ["Show in File Manager", "Copy Path", "", "Move to Trash…"])
            Rig.model.navigation.tab = Tab.Files
            openMenu(hidden)
            entry(hidden, "showInFolders").triggered()
            compare(Rig.folderPathInModel(), Rig.home + "/Movies")
            compare(Rig.tabInModel(), "Folders")
            closeMenu(hidden)
        }

        function test_trashRuleInStripAndMenu() {
            openMenu(plain)
            compare(entry(plain, "trash").text, "Move to Trash…")
            closeMenu(plain)
            // The strip is made the first time the pointer comes.
            mouseMove(plain, 100, plain.height / 2)
            tryCompare(plain, "pointerInside", true)
            compare(child(plain, "trashButton").help, "Move to Trash…")
            openMenu(busy)
            compare(entry(busy, "trash").text, "Delete Permanently…")
            closeMenu(busy)
            compare(child(busy, "trashButton").help, "Delete permanently…")
            compare(child(busy, "trashButton").symbol, "delete_forever")
        }

        // The Trash's own folder is never offered for removal, in the strip or the menu.
        function test_noRemovalOfTheTrashsOwnFolders() {
            compare(plain.offersRemoval, true)
            compare(trashOwn.offersRemoval, false)
            mouseMove(trashOwn, 100, trashOwn.height / 2)
            tryCompare(trashOwn, "pointerInside", true)
            compare(child(trashOwn, "strip").visible, true)
            compare(child(trashOwn, "trashButton").visible, false)
            openMenu(trashOwn)
            compare(entry(trashOwn, "trash"), null)
            verify(entry(trashOwn, "copyPath") !== null)
            closeMenu(trashOwn)
        }

        function test_deletePermanentlyAsksWithTheTexts() {
            openMenu(busy)
            entry(busy, "trash").triggered()
            closeMenu(busy)
            const card = Rig.model.cleanups.confirmation
            compare(card.active, true)
            compare(card.title, "Delete permanently?")
            compare(card.subject, "old.iso · 5 GB")
            compare(card.detail, "~/.local/share/Trash/files/old.iso")
            compare(card.note, "This removes it for good.")
            compare(card.actionTitle, "Delete")
        }
    }
}
