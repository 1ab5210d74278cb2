import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// What each model fixture holds, through the QML-facing layer: the volume, the snapshot and
// the first rows of the largest files. Later scenes draw the real views over the same models.
Item {
    id: scene
    required property string variant
    required property AppModel model

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Wordmark {}

        Text {
            text: scene.model.space.hasVolume
                  ? scene.model.space.volume.name + ": " + Format.bytes(scene.model.space.volume.free)
                    + " free of " + Format.bytes(scene.model.space.volume.total)
                  : "No volume reading"
            textFormat: Text.PlainText
            font: Theme.font(13, Font.Medium)
            color: Theme.ink
        }
        UsageBar {
            Layout.fillWidth: true
            height: 6
            fraction: scene.model.space.volume.usedFraction
            color: Theme.ink
        }
        Text {
            text: scene.model.snapshots.hasSnapshot
                  ? Format.path(scene.model.snapshots.snapshot.rootPath) + " · "
                    + Format.bytes(scene.model.snapshots.snapshot.rootSize) + " · "
                    + scene.model.snapshots.snapshot.fileCount + " files"
                  : "No snapshot"
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.secondary
        }
        Text {
            visible: scene.model.scanning.hasScanProgress
            text: "Scanning: " + scene.model.scanning.scanProgress.files + " files"
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.lavenderInk
        }
        Card {
            Layout.fillWidth: true
            visible: scene.model.lists.largestFiles.count > 0
            Repeater {
                model: scene.model.lists.largestFiles
                delegate: RowLayout {
                    required property string name
                    required property string path
                    required property real size
                    required property int index
                    visible: index < 4
                    Layout.fillWidth: true
                    Layout.margins: 10
                    spacing: 8
                    Symbol { name: "insert_drive_file"; size: 13; color: Theme.secondary }
                    Text {
                        Layout.fillWidth: true
                        text: name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.font(13)
                        color: Theme.ink
                    }
                    Text {
                        text: Format.bytes(size)
                        textFormat: Text.PlainText
                        font: Theme.font(12)
                        color: Theme.secondary
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
