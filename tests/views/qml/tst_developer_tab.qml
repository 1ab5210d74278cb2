import QtQuick
import QtTest
import Marrowfen
import MarrowfenTest

// The Developer tab over the real model, with stand-in docker and ollama scripts: what each
// tool's answer shows, and that every selection of the tab asks for a refresh.
TestCase {
    id: test
    name: "DeveloperTab"
    when: windowShown
    width: 460
    height: 900

    property AppModel model: Rig.model

    Component {
        id: tabComponent
        DeveloperTab { width: 460; height: 900 }
    }

    function find(item, name) {
        return findChild(item, name)
    }

    // Selects the tab as the main page does: a new tab each time, two minutes after the last.
    function selectTab() {
        Rig.advanceClock(121)
        const tab = createTemporaryObject(tabComponent, test, {model: test.model})
        Rig.settle()
        return tab
    }

    // The same, drawn: in the window's own content item, since the test itself is not drawn.
    function selectShownTab() {
        Rig.advanceClock(121)
        const tab = createTemporaryObject(tabComponent, test.Window.window.contentItem, {model: test.model})
        Rig.settle()
        return tab
    }

    function test_dockerAnswers_data() {
        return [
            {tag: "client without an engine reads as not running",
             script: "echo 'Cannot connect to the Docker daemon at unix:///var/run/docker.sock. Is the docker daemon running?' >&2\nexit 1\n",
             text: "Start Docker to see what can be cleaned up."},
            {tag: "outside the docker group: Docker's own message",
             script: "echo 'permission denied while trying to connect to the Docker daemon socket at unix:///var/run/docker.sock: connect: permission denied' >&2\nexit 1\n",
             text: "Couldn't read Docker's disk usage: permission denied while trying to connect to the Docker daemon socket at unix:///var/run/docker.sock: connect: permission denied"},
        ]
    }

    function test_dockerAnswers(data) {
        Rig.standIn("docker", data.script)
        const tab = selectTab()
        const status = find(tab, "dockerStatus")
        tryCompare(status, "text", data.text)
        compare(status.busy, false)
        compare(find(tab, "dockerHeader").trailing, "")
    }

    function test_readyRowsAndEverySelectionRefreshes() {
        Rig.standIn("docker", "cat <<'END'\n"
                    + '{"Type":"Images","TotalCount":"3","Active":"1","Size":"2GB","Reclaimable":"999999B"}\n'
                    + '{"Type":"Containers","TotalCount":"0","Active":"0","Size":"0B","Reclaimable":"0B"}\n'
                    + '{"Type":"Local Volumes","TotalCount":"0","Active":"0","Size":"5B","Reclaimable":"5B"}\n'
                    + "END\necho run >> \"$0.runs\"\n")
        const tab = selectTab()
        const cleanUp = find(tab, "dockerCleanUp")
        tryCompare(test.model.dev.docker, "kind", ToolState.Ready)
        compare(cleanUp.enabled, false)  // 999,999 bytes without volumes
        compare(cleanUp.opacity, 0.4)
        compare(find(tab, "dockerHeader").trailing, Format.bytes(1000004))
        verify(find(tab, "removeVolumes") !== null)
        // Selected again two minutes later: Docker is asked again.
        compare(test.model.dev.docker.kind, ToolState.Ready)
        const shown = selectShownTab()
        compare(Rig.readText(Rig.toolPath("docker.runs")), "run\nrun\n")
        // The keyboard reaches the volumes' Remove, which shows while it has the focus.
        tryCompare(test.model.dev.docker, "kind", ToolState.Ready)
        let remove = null
        // Every usage row has the button; only the volumes' row offers it.
        const offered = item => {
            if (item.objectName === "removeVolumes" && item.parent.parent.visible) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = offered(item.children[i])
                if (found) return found
            }
            return null
        }
        tryVerify(() => (remove = offered(shown)) !== null)
        verify(remove.activeFocusOnTab)
        compare(remove.parent.parent.opacity, 0)
        remove.forceActiveFocus(Qt.TabFocusReason)
        tryCompare(remove.parent.parent, "opacity", 1)
        verify(remove.visible)
    }

    function test_ollamaBusyOnlyTheMatchingModel() {
        Rig.standIn("ollama", "cat <<'END'\nNAME   ID   SIZE   MODIFIED\nllama3:8b   ab12   4.7 GB   3 weeks ago\nphi3:mini   cd34   2.2 GB   2 days ago\nEND\n")
        const tab = selectTab()
        tryVerify(() => find(tab, "ollama:llama3:8b") !== null)
        compare(find(tab, "ollama:llama3:8b").isBusy, false)
        compare(find(tab, "ollama:phi3:mini").isBusy, false)
        compare(find(tab, "ollama:phi3:mini").subtitle, "Updated 2 days ago")
    }

    function test_ollamaNotRunningAndEmptyCaches() {
        Rig.standIn("ollama", "echo 'Error: could not connect to ollama app, is it running?' >&2\nexit 1\n")
        const tab = selectTab()
        tryCompare(find(tab, "ollamaStatus"), "text", "Start Ollama to see your models.")
        const caches = find(tab, "cachesStatus")
        compare(test.model.lists.devCleanups.count, 0)
        compare(caches.text, "No package or build caches over 50 MB.")
    }

    function test_huggingFaceDeleteAsksFirst() {
        const path = Rig.makeFile(".cache/huggingface/hub/models--acme--tiny/blob", 2000000)
        const folder = path.substring(0, path.lastIndexOf("/"))
        Rig.showHuggingFace("acme/tiny", "Model", folder, 2000000)
        const tab = selectTab()
        const row = find(tab, "huggingFace:" + folder)
        verify(row !== null)
        const card = test.model.cleanups.confirmation
        row.buttonClicked()
        compare(card.active, true)
        compare(card.subject, "acme/tiny · 2 MB")
        card.cancel()
        compare(card.active, false)
        compare(row.isBusy, false)
        verify(Rig.exists(folder))
        row.buttonClicked()
        card.confirm()
        tryCompare(row, "isBusy", true)
        verify(Rig.finishRun())
    }

    function test_worktreeToggleLabel_data() {
        return [
            {tag: "one active", active: 1, label: "Show 1 active worktree · 310 MB"},
            {tag: "two active", active: 2, label: "Show 2 active worktrees · 620 MB"},
        ]
    }

    function test_worktreeToggleLabel(data) {
        Rig.showWorktrees(data.active, 310000000)
        const tab = selectTab()
        const toggle = find(tab, "worktreeToggle")
        compare(toggle.contentItem.text, data.label)
        verify(find(tab, "worktree:" + Rig.home + "/Projects/w0") !== null)
    }

    // Whether the item is drawn whole: shown, and no ancestor fades it or cuts part of it off.
    function drawnWhole(item) {
        if (!item || !item.visible || item.height <= 0)
            return false
        for (let up = item.parent; up; up = up.parent) {
            const y = item.mapToItem(up, 0, 0).y
            if (up.opacity < 1 || (up.clip && (y < 0 || y + item.height > up.height + 0.5)))
                return false
        }
        return true
    }

    // How wide the item's drawing is in `view` (a drawn ancestor): the span of the pixels
    // inside the item's rectangle that differ from its top-left corner.
    function drawnWidth(item, view) {
        const image = grabImage(view)
        const from = item.mapToItem(view, 0, 0)
        const to = item.mapToItem(view, item.width, item.height)
        const background = image.pixel(Math.floor(from.x), Math.floor(from.y))
        let left = Infinity, right = -Infinity
        for (let x = Math.floor(from.x); x < Math.ceil(to.x); ++x) {
            for (let y = Math.floor(from.y); y < Math.ceil(to.y); ++y) {
                if (!Qt.colorEqual(image.pixel(x, y), background)) {
                    left = Math.min(left, x)
                    right = Math.max(right, x)
                }
            }
        }
        return right < left ? 0 : right - left + 1
    }

    Component {
        id: statusComponent
        StatusCard { width: 400 }
    }

    // "Checking Docker…" and a running prune each draw a spinner one can see.
    function test_busyDockerDrawsItsSpinners() {
        const status = createTemporaryObject(statusComponent, test.Window.window.contentItem,
                                             {text: "Checking Docker…", busy: true})
        tryVerify(() => drawnWidth(find(status, "statusSpinner"), status) >= 8)

        Rig.standIn("docker", "echo '{\"Type\":\"Images\",\"TotalCount\":\"3\",\"Active\":\"1\",\"Size\":\"2GB\",\"Reclaimable\":\"2GB\"}'\n")
        const tab = selectShownTab()
        tryCompare(test.model.dev.docker, "kind", ToolState.Ready)
        Rig.setCleanupRunning("docker", true)
        const prune = find(tab, "pruneSpinner")
        tryVerify(() => prune.visible && drawnWidth(prune, tab) >= 12)
        compare(find(tab, "dockerCleanUp").visible, false)
        Rig.setCleanupRunning("docker", false)
        compare(find(tab, "dockerCleanUp").visible, true)
    }

    // The active worktrees fold in under the stale one, or with the card itself when there is
    // none: once shown they are drawn whole, and folded away they leave the section as it was.
    function test_worktreeToggleFoldsTheActiveOnes_data() {
        return [
            {tag: "under a stale one", stale: true},
            {tag: "without a stale one", stale: false},
        ]
    }

    function test_worktreeToggleFoldsTheActiveOnes(data) {
        Rig.showWorktrees(2, 310000000, data.stale)
        const tab = selectShownTab()
        const toggle = find(tab, "worktreeToggle")
        const status = find(tab, "worktreesStatus")
        const active = [find(tab, "worktree:" + Rig.home + "/Projects/w1"),
                        find(tab, "worktree:" + Rig.home + "/Projects/w2")]
        // Folded, the toggle sits the section's spacing below the stale row or the status line.
        const above = data.stale ? find(tab, "worktree:" + Rig.home + "/Projects/w0") : status
        const gap = (item) => toggle.mapToItem(tab, 0, 0).y - item.mapToItem(tab, 0, item.height).y
        tryVerify(() => Math.abs(gap(above) - 10) < 0.5)
        verify(!active[0].visible && !active[1].visible)

        mouseClick(toggle)
        compare(toggle.contentItem.text, "Hide active worktrees")
        tryVerify(() => drawnWhole(active[0]) && drawnWhole(active[1]))
        compare(status.visible, false)
        tryVerify(() => Math.abs(gap(active[1]) - 10) < 0.5)

        mouseClick(toggle)
        tryVerify(() => !active[0].visible && !active[1].visible)
        compare(status.visible, !data.stale)
        tryVerify(() => Math.abs(gap(above) - 10) < 0.5)
    }
}
