import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// The running scan: its title and detail line over the bar, compact in the footer and full
// on the first-scan page. The detail's time left follows a one-second tick that runs only
// while the view is shown and a scan runs.
ColumnLayout {
    id: view

    required property AppModel model
    property bool compact: false
    property bool shown: true

    property date now: new Date()
    readonly property bool ticking: shown && model.scanning.hasScanProgress

    spacing: compact ? 5 : 8
    // The scan's progress as screen readers follow it: the title, with the detail below.
    Accessible.role: Accessible.ProgressBar
    Accessible.name: title.text
    Accessible.description: detail.text

    Timer {
        objectName: "progressTick"
        interval: 1000
        repeat: true
        running: view.ticking
        onTriggered: view.now = new Date()
        onRunningChanged: if (running) view.now = new Date()
    }

    RowLayout {
        spacing: 6

        Text {
            id: title
            objectName: "progressTitle"
            text: ProgressRules.title(view.model.scanning.hasScanFraction, view.model.scanning.scanFraction)
            textFormat: Text.PlainText
            font: Theme.font(view.compact ? 11.5 : 12.5, Font.Medium)
            color: Theme.ink
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }
        Text {
            id: detail
            objectName: "progressDetail"
            text: ProgressRules.detail(view.model.scanning.hasScanProgress, view.model.scanning.scanProgress.files,
                                       view.model.scanning.scanTimeRemaining(view.now))
            textFormat: Text.PlainText
            font: Theme.font(view.compact ? 11.5 : 12)
            color: Theme.secondary
            // Its own width while there is room; past that it gives way (and elides) rather
            // than widen the view beyond the width its caller set.
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
            elide: Text.ElideRight
        }
    }

    ProgressBar {
        Layout.fillWidth: true
        implicitHeight: view.compact ? 4 : 6
        hasFraction: view.model.scanning.hasScanFraction
        fraction: view.model.scanning.scanFraction
        shown: view.shown
    }
}
