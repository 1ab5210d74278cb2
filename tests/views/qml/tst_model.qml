import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The real model, read and driven from QML as the views do.
TestCase {
    id: test
    name: "ModelInQml"

    property AppModel model: Rig.model

    Repeater {
        id: rows
        model: test.model.lists.largestFiles
        delegate: Item {
            required property string name
            required property string path
            required property real size
        }
    }

    function test_volumeAndLevel() {
        compare(model.space.hasVolume, false)
        compare(model.space.level, SpaceLevel.Ok)
        Rig.setVolume("Data", 500000000000, 15000000000)
        compare(model.space.hasVolume, true)
        compare(model.space.volume.name, "Data")
        compare(model.space.volume.total, 500000000000)
        compare(model.space.volume.free, 15000000000)
        compare(Format.bytes(model.space.volume.free), "15 GB")
        compare(model.space.level, SpaceLevel.Low)
        Rig.setVolume("Data", 500000000000, 9000000000)
        compare(model.space.level, SpaceLevel.Critical)
        model.prefs.warningThresholdGB = 5
        compare(model.space.level, SpaceLevel.Ok)
    }

    function test_snapshotSummaryAndListRows() {
        Rig.showSnapshot(false)
        compare(model.snapshots.hasSnapshot, true)
        compare(model.snapshots.snapshot.rootPath, Rig.home)
        compare(model.snapshots.snapshot.rootSize, 6500000000)
        compare(model.snapshots.snapshot.fileCount, 2)
        Rig.settle()
        compare(model.lists.largestFiles.count, 2)
        compare(rows.count, 2)
        compare(rows.itemAt(0).name, "disk.iso")
        compare(rows.itemAt(0).path, Rig.home + "/Downloads/disk.iso")
        compare(rows.itemAt(0).size, 4000000000)
        compare(rows.itemAt(1).name, "movie.mkv")

        Rig.showSnapshot(true)
        Rig.settle()
        compare(rows.count, 3)
        compare(rows.itemAt(1).name, "backup.tar")
        compare(model.lists.largestFiles.get(2).name, "movie.mkv")
    }

    function test_scanAndCancelReachTheModel() {
        compare(model.scanning.hasScanProgress, false)
        model.scanning.scan()
        compare(model.scanning.hasScanProgress, true)
        compare(model.scanning.scanProgress.files >= 0, true)
        model.scanning.cancelScan()
        compare(model.scanning.hasScanProgress, false)
    }

    function test_confirmationRunsItsActionOnce() {
        const card = model.cleanups.confirmation
        Rig.showCountingCard()
        compare(card.active, true)
        compare(card.title, "Count?")
        compare(card.actionTitle, "Count")
        card.confirm()
        card.confirm()
        compare(Rig.performed, 1)
        compare(Rig.cardShownDuringRun, false)
        compare(card.active, false)
        compare(card.title, "")
    }

    function test_deleteConfirmedFromQml() {
        const path = Rig.makeFile("old.bin", 4096)
        const card = model.cleanups.confirmation
        model.cleanups.confirmDelete(path, "old.bin", 4096, "Gone for good.")
        compare(card.title, "Delete permanently?")
        compare(card.subject, "old.bin \u00b7 " + Format.bytes(4096))
        card.confirm()
        compare(card.active, false)
        compare(model.cleanups.isRunning(path), true)
        card.confirm()
        Rig.finishRun()
        tryVerify(function() { return !model.cleanups.isRunning(path) }, 5000)
        compare(model.cleanups.message, "Deleted old.bin.")
        compare(Rig.exists(path), false)
    }

    function test_navigationWrittenFromQml() {
        model.navigation.folderPath = Rig.home + "/Downloads"
        compare(Rig.folderPathInModel(), Rig.home + "/Downloads")
        model.navigation.tab = Tab.Folders
        compare(Rig.tabInModel(), "Folders")
        compare(model.navigation.tab, Tab.Folders)
        model.navigation.tab = Tab.Developer
        compare(Rig.tabInModel(), "Developer")
        model.navigation.folderPath = ""
        compare(Rig.folderPathInModel(), "")
    }
}
