import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The Folders and Large files tabs over the real model.
Item {
    id: root
    width: 460
    height: 600

    // Both shown, the Folders tab on top.
    LargeFilesTab { id: files; anchors.fill: parent; model: Rig.model }
    FoldersTab { id: folders; anchors.fill: parent; model: Rig.model }

    function find(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found) return found
        }
        return null
    }

    TestCase {
        name: "Tabs"
        when: windowShown

        function test_a_blankWithoutSnapshotAndPlaceholderWhenEmpty() {
            compare(find(folders, "children").visible, false)
            compare(find(files, "placeholder").visible, true)
            compare(find(files, "placeholder").text, "No files over 20 MB.")
            compare(find(files, "files").visible, false)
        }

        function test_b_foldersOpenAndGoBack() {
            Rig.showSnapshot(false)
            const list = find(folders, "children")
            compare(list.visible, true)
            compare(list.count, 1)
            compare(list.headerItem.children[0].children[1].children[0].text, "Home folder")
            compare(find(list.headerItem, "backButton").visible, false)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(Rig.folderPathInModel(), "")
            // Opening Downloads through its row.
            const row = list.itemAtIndex(0).children[1]
            compare(row.title, "Downloads")
            compare(row.path, Rig.home + "/Downloads")
            mouseClick(row, 60, row.height / 2)
            compare(Rig.folderPathInModel(), Rig.home + "/Downloads")
            compare(list.count, 2)
            compare(find(list.headerItem, "title").text, "Downloads")
            compare(find(list.headerItem, "backButton").visible, true)
            const file = list.itemAtIndex(0).children[1]
            compare(file.title, "disk.iso")
            compare(file.showsChevron, false)
            mouseClick(file, 60, file.height / 2)
            compare(Rig.folderPathInModel(), Rig.home + "/Downloads")
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(Rig.folderPathInModel(), Rig.home)
            compare(find(list.headerItem, "backButton").visible, false)
        }

        function test_c_largeFilesListsRows() {
            // The lists are computed off the main thread: wait for them under a loaded machine.
            tryCompare(find(files, "placeholder"), "visible", false)
            tryCompare(find(files, "files"), "count", 2)
        }

        function test_d_replacedRowsWarnNothing() {
            failOnWarning(/./)
            Rig.showSnapshot(true)
            tryCompare(find(files, "files"), "count", 3)
            Rig.showSnapshot(false)
            tryCompare(find(files, "files"), "count", 2)
        }
    }
}
