import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The main page's last line: the compact scan progress and Stop while a scan runs; else when
// and of what the last scan was, and Scan now. The last-scan line follows a 30-second tick
// that runs only while it is shown.
RowLayout {
    id: footer

    required property AppModel model
    property bool shown: true

    readonly property bool scanning: model.scanning.hasScanProgress
    readonly property bool hasSnapshot: model.snapshots.hasSnapshot
    property date now: new Date()

    spacing: 10

    Timer {
        objectName: "lastScanTick"
        interval: 30000
        repeat: true
        running: footer.shown && !footer.scanning && footer.hasSnapshot
        onTriggered: footer.now = new Date()
        onRunningChanged: if (running) footer.now = new Date()
    }

    // Made only while a scan runs, and loaded by address.
    Loader {
        id: progress
        objectName: "compactProgress"
        Layout.fillWidth: true
        visible: footer.scanning
        active: visible
        Component.onCompleted: setSource("ScanProgressView.qml", { model: footer.model, compact: true })
        onLoaded: item.shown = Qt.binding(() => footer.shown && progress.visible)
    }

    SecondaryButton {
        compact: true
        dimsWhenDisabled: false
        objectName: "stopButton"
        visible: footer.scanning
        text: qsTr("Stop")
        onClicked: footer.model.scanning.cancelScan()
    }

    Text {
        objectName: "lastScan"
        visible: !footer.scanning && footer.hasSnapshot
        text: FooterRules.lastScanLine(footer.model.snapshots.snapshot.date, footer.now,
                                       footer.model.snapshots.snapshot.rootPath)
        textFormat: Text.PlainText
        font: Theme.font(11.5)
        color: Theme.secondary
        // With large text it wraps rather than push Scan now off the page.
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        wrapMode: Text.Wrap

        HoverHandler { id: lastScanHover }
        HelpTip {
            text: FooterRules.lastScanHelp(footer.model.snapshots.snapshot.fileCount,
                                           footer.model.snapshots.snapshot.duration)
            shows: lastScanHover.hovered
        }
    }

    Item {
        Layout.fillWidth: true
        visible: !footer.scanning
    }

    SecondaryButton {
        id: scanNow
        compact: true
        dimsWhenDisabled: false
        objectName: "scanNowButton"
        visible: !footer.scanning
        text: qsTr("Scan now")
        onClicked: footer.model.scanning.scan()

        contentItem: Row {
            spacing: 5
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "refresh"
                size: 11
                color: Theme.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: scanNow.text
                textFormat: Text.PlainText
                font: scanNow.font
                color: Theme.ink
            }
        }
    }
}
