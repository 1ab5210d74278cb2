import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The settings page against the real model: pickers by the stored preferences, the General
// card's rows by presence, the Updates card only with a service.
Item {
    width: 460
    height: 900

    SettingsView {
        id: page
        anchors.fill: parent
        model: Rig.model
    }

TestCase {
    id: test
    name: "SettingsPage"
    when: windowShown

    function init() {
        Rig.model.prefs.warningThresholdGB = 20
        Rig.model.prefs.scanIntervalHours = 6
        Rig.model.prefs.scope = ScanScope.Home
        Rig.model.prefs.presence = AppPresence.MenuBar
    }

    function test_defaultsShowTheirEntries() {
        compare(findChild(page, "thresholdPicker").displayText, "20 GB free")
        compare(findChild(page, "scopePicker").displayText, "Home folder")
        compare(findChild(page, "intervalPicker").displayText, "Every 6 hours")
    }

    function test_pickingWritesThePreference() {
        const picker = findChild(page, "intervalPicker")
        picker.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(picker.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(picker.popup, "visible", false)
        compare(Rig.model.prefs.scanIntervalHours, 12)
        compare(picker.displayText, "Every 12 hours")
    }

    function test_escapeClosesOnlyThePicker() {
        const picker = findChild(page, "thresholdPicker")
        picker.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(picker.popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(picker.popup, "visible", false)
        compare(Rig.model.prefs.warningThresholdGB, 20)
    }

    function test_storedValueOutsideTheListSelectsNothing() {
        Rig.model.prefs.warningThresholdGB = 25
        const picker = findChild(page, "thresholdPicker")
        compare(picker.currentIndex, -1)
        compare(picker.displayText, "")
        compare(Rig.model.prefs.warningThresholdGB, 25)
        Rig.model.prefs.warningThresholdGB = 50
        compare(picker.displayText, "50 GB free")
    }

    function test_presenceRows() {
        verify(findChild(page, "freeSpaceRow").visible)
        verify(findChild(page, "freeSpaceDivider").visible)
        mouseClick(findChild(page, "segment1"))
        compare(Rig.model.prefs.presence, AppPresence.Dock)
        verify(!findChild(page, "freeSpaceRow").visible)
        verify(!findChild(page, "freeSpaceDivider").visible)
        mouseClick(findChild(page, "segment0"))
        compare(Rig.model.prefs.presence, AppPresence.MenuBar)
        verify(findChild(page, "freeSpaceRow").visible)
    }

    function test_noUpdateServiceNoCard() {
        compare(Rig.model.updates, null)
        verify(!findChild(page, "updatesCard").visible)
        verify(!findChild(page, "updatesLabel").visible)
    }
}
}
