import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest
import QuenbyTheme
import AppServices

// The settings page against the real model: pickers by the stored preferences, the General
// card's rows by presence, the Updates card only with a service.
Item {
    width: 460
    height: 900

    // Wired to the usage service as the shell wires the root view.
    SettingsView {
        id: page
        anchors.fill: parent
        model: Rig.model
        usageAllowed: Usage.allowed
        usageOffered: true
        onUsageAnswered: allowed => Usage.allowed = allowed
    }

    SettingsView {
        id: updatesPage
        anchors.fill: parent
        visible: false
        model: Rig.modelWithUpdates()
    }

TestCase {
    id: test
    name: "SettingsPage"
    when: windowShown

    // Scrolls the page's column so that `item` is on screen.
    function scrollTo(view, item) {
        const column = findChild(view, "settingsColumn")
        const y = item.mapToItem(column.contentItem, 0, 0).y
        column.contentY = Math.max(0, Math.min(y - 100, column.contentHeight - column.height))
        wait(0)
    }

    function cleanup() {
        updatesPage.visible = false
        page.visible = true
        page.usageOffered = true
        updatesPage.usageOffered = false
    }

    // The rows per build: default, an update feed only, a feed and the usage ping.
    function test_rowsPerBuild_data() {
        return [
            { tag: "default", updates: false, usage: false },
            { tag: "feed only", updates: true, usage: false },
            { tag: "feed and usage", updates: true, usage: true },
        ]
    }
    function test_rowsPerBuild(data) {
        const view = data.updates ? updatesPage : page
        page.visible = !data.updates
        updatesPage.visible = data.updates
        view.usageOffered = data.usage
        compare(findChild(view, "usageRow").visible, data.usage)
        compare(findChild(view, "usageSwitch").visible, data.usage)
        compare(findChild(view, "updatesCard").visible, data.updates)
        compare(findChild(view, "checkNowButton").visible, data.updates)
        // The service only checks: nothing installs automatically.
        compare(findChild(view, "installSwitch"), null)
    }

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

    function test_checkNowWaitsForCanCheck() {
        const updates = Rig.fakeUpdates()
        updates.setCanCheck(false)
        page.visible = false
        updatesPage.visible = true
        const button = findChild(updatesPage, "checkNowButton")
        scrollTo(updatesPage, button)
        verify(findChild(updatesPage, "updatesCard").visible)
        verify(button.visible)
        mouseClick(button)
        compare(updates.checks, 0)
        updates.setCanCheck(true)
        mouseClick(button)
        compare(updates.checks, 1)
    }

    function test_loginFailureShowsTheLineAndTheRealState() {
        LoginRecord.on = false
        LoginRecord.fails = true
        const login = findChild(page, "loginSwitch")
        const line = findChild(page, "loginFailure")
        scrollTo(page, login)
        verify(!line.visible)
        mouseClick(login)
        compare(LoginRecord.changes, 1)
        verify(!login.checked)
        verify(line.visible)
        compare(line.text, "Couldn't change this. Make sure the autostart folder can be written.")
        verify(Qt.colorEqual(line.color, Theme.critical))
        LoginRecord.fails = false
        mouseClick(login)
        verify(login.checked)
        verify(LoginRecord.on)
        verify(!line.visible)
        mouseClick(login)
        verify(!LoginRecord.on)
    }

    // Each toggle writes the answer once, with the switch's new value.
    function test_usageSwitchWritesTheAnswerOnce() {
        UsageRecord.forget()
        const usage = findChild(page, "usageSwitch")
        scrollTo(page, usage)
        verify(!usage.checked)
        mouseClick(usage)
        compare(UsageRecord.changes, [true])
        verify(usage.checked)
        mouseClick(usage)
        compare(UsageRecord.changes, [true, false])
        verify(!usage.checked)
    }
}
}
