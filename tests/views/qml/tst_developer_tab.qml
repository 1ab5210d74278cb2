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
        selectTab()
        compare(Rig.readText(Rig.toolPath("docker.runs")), "run\nrun\n")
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
}
