import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

// The main page: the top bar, then by the model's state the history loading or the welcome
// page alone, or the space summary with the first-scan page or the tab bar and the selected
// tab, then the result banner and the footer. Which blocks show is MainPageRules.blocks.
Item {
    id: page

    required property AppModel model
    property bool shown: true

    readonly property mainPageForm blocks: MainPageRules.blocks(model.snapshots.hasSnapshot,
                                                       model.scanning.hasScanProgress,
                                                       model.snapshots.historyLoading,
                                                       model.cleanups.hasMessage)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TopBar {
            objectName: "topBar"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            model: page.model
        }

        // The pages of a passing state are made only while they show, and loaded by
        // address: most starts never see the welcome or the first scan at all.
        Loader {
            id: loadingHistory
            objectName: "loadingHistory"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.blocks.loadingHistory
            active: visible
            source: "HistoryLoadingView.qml"
            onLoaded: item.shown = Qt.binding(() => page.shown && loadingHistory.visible)
        }

        Loader {
            id: welcome
            objectName: "welcome"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.blocks.welcome
            active: visible
            Component.onCompleted: setSource("WelcomeView.qml", { model: page.model })
            onLoaded: item.shown = Qt.binding(() => page.shown && welcome.visible)
        }

        SpaceSummary {
            objectName: "summary"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            Layout.bottomMargin: 14
            visible: page.blocks.summary && model.space.hasVolume
            model: page.model
        }

        Loader {
            id: firstScan
            objectName: "firstScan"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.blocks.firstScan
            active: visible
            Component.onCompleted: setSource("FirstScanView.qml", { model: page.model })
            onLoaded: item.shown = Qt.binding(() => page.shown && firstScan.visible)
        }

        TabBar {
            objectName: "tabBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            visible: page.blocks.tabBar
            model: page.model
        }

        RowDivider {
            Layout.fillWidth: true
            visible: page.blocks.tabBar
        }

        Loader {
            id: tab
            objectName: "tab"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.blocks.tabBar
            active: page.blocks.tabBar
            // By address: a tab's types load when it is first chosen, not with the panel.
            readonly property url address: Qt.resolvedUrl("../tabs/" + (["OverviewTab", "FoldersTab", "LargeFilesTab",
                "DeveloperTab"][page.model.navigation.tab] ?? "OverviewTab") + ".qml")
            onAddressChanged: setSource(address, { model: page.model })
            Component.onCompleted: setSource(address, { model: page.model })
        }

        Loader {
            objectName: "banner"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 10
            visible: page.blocks.banner
            active: visible
            Component.onCompleted: setSource("MessageBanner.qml", { model: page.model })
        }

        RowDivider {
            Layout.fillWidth: true
            visible: page.blocks.footer
        }

        Footer {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            visible: page.blocks.footer
            model: page.model
            shown: page.shown && visible
        }
    }
}
