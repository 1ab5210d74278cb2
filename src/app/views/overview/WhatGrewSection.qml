import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// "What grew": the header with the baseline picker, the free-space sentence, and the growth
// rows (the first five, all after "Show all N"), or a placeholder without a baseline, with an
// unreadable one, or when nothing grew. Choosing an earlier scan recomputes in the model.
ColumnLayout {
    id: section

    required property AppModel model
    property bool showAll: false

    // Lists are replaced whole: these count the replacements, so bindings that read rows
    // through calls follow them.
    property int historyRevision: 0
    property int growthRevision: 0
    Connections {
        target: section.model.snapshots.history
        function onModelReset() { section.historyRevision++ }
    }
    Connections {
        target: section.model.lists.growth
        function onModelReset() { section.growthRevision++ }
    }

    readonly property SnapshotHistory snapshots: model.snapshots
    readonly property int growthCount: model.lists.growth.count
    readonly property whatGrewForm form: OverviewRules.whatGrew(snapshots.hasBaseline, snapshots.baselineUnavailable,
                                                                growthCount, snapshots.hasBaselineFree,
                                                                snapshots.hasSnapshot, snapshots.history.count,
                                                                showAll, snapshots.baselineFree,
                                                                snapshots.hasSnapshot ? snapshots.snapshot.volumeFree : 0)
    readonly property var latestDate: {
        historyRevision
        return snapshots.history.count > 0 ? snapshots.history.get(0).date : new Date(NaN)
    }
    // Every row, and how many of them show while collapsed: the rest fold in and out.
    readonly property var rows: {
        growthRevision
        return OverviewRules.growthRows(model.lists.growth, true)
    }
    readonly property int collapsedCount: {
        growthRevision
        return OverviewRules.growthRows(model.lists.growth, false).length
    }

    Layout.fillWidth: true
    spacing: 10

    Unfold {
        id: unfold
        open: section.showAll
    }

    RowLayout {
        Layout.fillWidth: true

        SectionLabel {
            prominent: true
            title: qsTr("What grew")
        }
        Item { Layout.fillWidth: true }
        // The "In the last 24 hours" picker: a click or Return, Space or Down opens the list of
        // earlier scans, which takes the keyboard.
        AbstractButton {
            id: picker
            objectName: "baselinePicker"
            visible: section.form.showsPicker
            implicitWidth: pickerLabel.implicitWidth
            implicitHeight: pickerLabel.implicitHeight
            padding: 0
            focusPolicy: Qt.StrongFocus
            text: pickerTitle.text
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: text
            Accessible.description: qsTr("Compare with an earlier scan")
            // The menu is made on the first opening and kept: most sessions never open it.
            property RowMenu menu: null
            onClicked: {
                if (!menu)
                    menu = menuComponent.createObject(picker)
                // Opened from the keys, closing it hands the keyboard back to the picker.
                menu.focusBack = picker.visualFocus ? picker : null
                menu.popup(picker, 0, picker.height + 4)
            }
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Down) return
                picker.clicked()
                event.accepted = true
            }
            background: FocusRing { shown: picker.visualFocus; radius: 4; inset: -2 }

            RowLayout {
                id: pickerLabel
                spacing: 4
                Text {
                    id: pickerTitle
                    objectName: "pickerTitle"
                    text: OverviewRules.pickerTitle(section.snapshots.baselineDate, section.latestDate)
                    textFormat: Text.PlainText
                    font: Theme.font(11.5, Font.Medium)
                    color: Theme.secondary
                }
                Symbol {
                    name: "expand_more"
                    size: 8
                    font.weight: Font.Bold
                    color: Theme.secondary
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }

            Component {
                id: menuComponent
                RowMenu {
                    id: pickerMenu
                    objectName: "pickerMenu"
                    Instantiator {
                        model: section.snapshots.history
                        delegate: RowMenuItem {
                            required property int index
                            required property var date
                            objectName: "pickerItem" + index
                            text: OverviewRules.pickerTitle(date, section.latestDate)
                            onTriggered: section.snapshots.chooseBaseline(index)
                        }
                        // The newest scan is what every entry is compared with: it is not offered.
                        onObjectAdded: (index, object) => { if (index > 0) pickerMenu.insertItem(index - 1, object) }
                        onObjectRemoved: (index, object) => pickerMenu.removeItem(object)
                    }
                }
            }
        }
    }

    Text {
        objectName: "freeChange"
        Layout.fillWidth: true
        visible: section.form.showsFreeChange
        text: section.form.freeChange
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(12)
        color: Theme.secondary
    }

    Placeholder {
        objectName: "growthPlaceholder"
        visible: !section.form.showsRows
        text: section.form.placeholder
    }

    CardList {
        objectName: "growthList"
        Layout.fillWidth: true
        visible: section.form.showsRows
        model: section.rows
        foldsFrom: section.collapsedCount
        unfolded: unfold.share
        row: Component {
            ItemRow {
                // The entry is gone for a moment while the rows are replaced.
                readonly property var g: entry && entry.modelData ? entry.modelData : ({})
                objectName: "growthRow"
                model: section.model
                path: g.path ?? ""
                title: g.title ?? ""
                subtitle: g.subtitle ?? ""
                size: g.size ?? 0
                isDirectory: g.isDirectory ?? false
                sizeText: g.sizeText ?? ""
                sizeColor: AppTheme.warning
                canTrash: true
                action: function() { section.model.navigation.showInFolders(g.folderToOpen) }
            }
        }
    }

    ButtonBase {
        id: expand
        objectName: "expandButton"
        visible: section.form.showsExpandButton
        leftPadding: 2
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        text: section.form.expandTitle
        background: FocusRing { shown: expand.visualFocus; radius: 4; inset: -2 }
        contentItem: Text {
            text: expand.text
            textFormat: Text.PlainText
            font: Theme.font(12, Font.Medium)
            color: Theme.secondary
        }
        onClicked: section.showAll = !section.showAll
    }
}
