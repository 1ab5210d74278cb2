import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import Marrowfen

// The Developer tab: stale worktrees, Docker, Hugging Face, Ollama and leftover caches, in
// that order. Each time it comes into view it asks the tools for a refresh (the model skips
// one within two minutes of the last).
ScrollView {
    id: tab

    required property AppModel model
    // Draws the rows that offer an action as if the pointer rested on them (the gallery).
    property bool showsHoverState: false

    // No scroll bars: the kit draws none.
    contentWidth: availableWidth
    contentHeight: sections.implicitHeight + 36

    function cameIntoView() {
        worktrees.now = new Date()
        worktrees.showAll = false
        model.dev.refreshIfNeeded()
    }

    // The main page makes the tab anew each time it is selected.
    onVisibleChanged: if (visible) cameIntoView()
    Component.onCompleted: cameIntoView()

    ColumnLayout {
        id: sections
        width: tab.availableWidth - 40
        x: 20
        y: 18
        spacing: 26

        WorktreeSection {
            id: worktrees
            model: tab.model
            visible: tab.model.lists.worktrees.count > 0
            Layout.fillWidth: true
        }
        DockerSection {
            model: tab.model
            showsHoverState: tab.showsHoverState
            Layout.fillWidth: true
        }
        HuggingFaceSection {
            model: tab.model
            visible: tab.model.lists.huggingFace.count > 0
            Layout.fillWidth: true
        }
        OllamaSection {
            model: tab.model
            Layout.fillWidth: true
        }
        CachesSection {
            model: tab.model
            Layout.fillWidth: true
        }
    }
}
