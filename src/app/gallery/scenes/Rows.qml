import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// Item rows in a card list: a file with a share bar, a folder with its chevron, one without
// children (invisible chevron), a row under the pointer, a busy row and one with the caller's
// button and a two-line subtitle. Variant "menu" opens the context menu of the second row.
Item {
    id: scene
    required property string variant
    required property AppModel model

    readonly property string home: "/home/sam"
    property Item menuRow

    // The menu opens once the scene is in its window.
    Timer {
        interval: 1
        running: scene.variant === "menu" && scene.menuRow !== null
        onTriggered: scene.menuRow.openMenu(scene.menuRow.width - 220, scene.menuRow.height - 6)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10

        SectionLabel { prominent: true; title: "Rows" }

        CardList {
            Layout.fillWidth: true
            model: [
                { path: scene.home + "/Downloads/ubuntu-24.04-desktop-amd64.iso", title: "ubuntu-24.04-desktop-amd64.iso",
                  subtitle: "Modified 3 days ago", size: 6100000000, dir: false, fraction: 0.62, chevron: false },
                { path: scene.home + "/Movies", title: "Movies", subtitle: "", size: 3200000000, dir: true,
                  fraction: 0.33, chevron: true },
                { path: scene.home + "/Pictures", title: "Pictures", subtitle: "", size: 410000000, dir: true,
                  fraction: 0.04, chevron: false },
                { path: scene.home + "/Projects", title: "Projects", subtitle: "", size: 250000000, dir: true,
                  fraction: 0.02, chevron: true, hover: true },
                { path: scene.home + "/.local/share/Trash/files/old-backup.tar.gz", title: "old-backup.tar.gz",
                  subtitle: "~/.local/share/Trash/files", size: 90000000, dir: false, chevron: true, busy: true },
                { path: scene.home + "/src/marrowfen-old", title: "marrowfen-old",
                  subtitle: "A stale worktree of ~/src/marrowfen on the branch cleanup-old-things, last used 5 months ago",
                  size: 54000000, dir: true, wraps: true, button: "Remove" },
            ]
            row: Component {
                ItemRow {
                    showsHoverState: entry.modelData.hover === true && scene.variant === "list"
                    model: scene.model
                    path: entry.modelData.path
                    title: entry.modelData.title
                    subtitle: entry.modelData.subtitle
                    wrapsSubtitle: entry.modelData.wraps === true
                    size: entry.modelData.size
                    isDirectory: entry.modelData.dir
                    fraction: entry.modelData.fraction
                    showsChevron: entry.modelData.chevron
                    canTrash: true
                    isBusy: entry.modelData.busy === true
                    buttonTitle: entry.modelData.button ?? ""
                    Component.onCompleted: if (index === 1) scene.menuRow = this
                }
            }
        }

        Placeholder { text: "No files over " + Format.bytes(20000000) + "." }

        Item { Layout.fillHeight: true }
    }
}
