pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The one row of every list in the tabs: icon, title, optional subtitle and share bar, size
// and optional chevron; under the pointer (or while its item's clean-up runs) a strip of
// actions over its trailing end; a context menu; a tap runs `action`. It never deletes
// anything itself: its trash and delete actions ask the model for a confirmation.
//
// Callers pass:
//   model            the AppModel (required)
//   path             the item's full path, as the snapshot has it
//   title            first line, shown as is; also picks the default icon
//   subtitle         second line ("" for none); wrapsSubtitle lets it take two lines
//   size             bytes; shown unless sizeText is set; sizeColor its colour (Theme.ink)
//   isDirectory      icon choice and the "Show in Folders" target
//   symbol           the icon's symbol name ("" for the one the title gives)
//   fraction         a share bar under the text (undefined for none)
//   showsChevron     undefined: no chevron column; false: an invisible one; true: shown
//   canTrash         offers "Move to Trash…" (or "Delete permanently…" inside the Trash) where
//                    the model says the user may remove the item
//   buttonTitle      the caller's strip button ("" for none); a press emits buttonClicked
//   isBusy           a clean-up of this item runs: a spinner replaces the strip's buttons
//   action           what a tap does (null: nothing)
//   showsHoverState  forces the hover look (the gallery)
//   expanded         a group header's state, for screen readers (undefined: not a header)
Item {
    id: row

    required property AppModel model
    property string path
    property string title
    property string subtitle
    property bool wrapsSubtitle: false
    property real size: 0
    property bool isDirectory: false
    property string sizeText
    property color sizeColor: Theme.ink
    property string symbol
    property var fraction
    property var showsChevron
    property bool canTrash: false
    property string buttonTitle
    property bool isBusy: false
    property var action: null
    property bool showsHoverState: false
    property var expanded: undefined

    signal buttonClicked()

    readonly property bool pointerInside: hover.hovered
    // The keyboard is on the row or on one of its buttons: the strip shows as under the pointer.
    readonly property bool keyboardInside: keys.ringShown || stripHoldsFocus
    // Set by the strip: one of its buttons has the keyboard.
    property bool stripHoldsFocus: false
    // The context menu: null until it is first opened (see openMenu).
    readonly property alias menu: made.menu
    readonly property rowLook look: ItemRowRules.look(pointerInside || keyboardInside, showsHoverState, isBusy, showsChevron)
    // How the model removes the item: offered only where the removal can succeed, and for good
    // inside the Trash.
    readonly property int removal: canTrash ? model.cleanups.removalKind(path) : CleanupRunner.NoRemoval
    readonly property bool insideTrash: removal === CleanupRunner.DeletePermanently
    readonly property bool offersRemoval: removal !== CleanupRunner.NoRemoval
    readonly property rowForm form: ItemRowRules.form(symbol, title, isDirectory, insideTrash, buttonTitle, true)

    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 20
    Layout.fillWidth: true

    function perform(id) { ItemRowRules.perform(id, row.model, row.path, row.isDirectory, row.title, row.size) }
    function reveal() { row.perform("reveal") }
    function trash() { row.perform("trash") }

    // Opens the context menu at (x, y) in the row, or at the pointer without them. The menu is
    // made on the first opening and kept: most rows are never right-clicked, and one made up
    // front for every delegate cost about half of a list's first frame.
    function openMenu(x, y) {
        if (!made.menu)
            made.menu = menuComponent.createObject(row)
        if (x === undefined)
            made.menu.popup()
        else
            made.menu.popup(row, x, y)
    }

    QtObject {
        id: made
        property RowMenu menu: null
    }

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        color: row.look.hovered ? Theme.hover : "transparent"
    }

    RowFocus {
        id: keys
        objectName: "rowFocus"
        name: row.title + ", " + (row.sizeText !== "" ? row.sizeText : Format.bytes(row.size))
        description: row.subtitle
        busy: row.isBusy
        disclosed: row.expanded
        onActivated: if (row.action) row.action()
        onMenuRequested: {
            row.openMenu(14, row.height - 4)
            row.menu.focusBack = keys
        }
    }

    MouseArea {
        objectName: "body"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                row.openMenu()
            else if (row.action)
                row.action()
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Symbol {
            Layout.preferredWidth: 20
            name: row.form.iconSymbol
            size: 14
            color: Theme.secondary
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 3

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: TextRules.visibleName(row.title)
                textFormat: Text.PlainText
                font: Theme.font(13, Font.Medium)
                color: Theme.ink
                maximumLineCount: 1
                elide: Text.ElideMiddle
            }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: TextRules.visibleName(row.subtitle)
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: Theme.secondary
                wrapMode: row.wrapsSubtitle ? Text.Wrap : Text.NoWrap
                maximumLineCount: row.wrapsSubtitle ? 2 : 1
                elide: row.wrapsSubtitle ? Text.ElideRight : Text.ElideMiddle
            }
            UsageBar {
                objectName: "shareBar"
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.preferredHeight: 3
                visible: row.fraction !== undefined && row.fraction !== null
                fraction: visible ? row.fraction : 0
                color: Qt.alpha(Theme.lavenderInk, 0.8)
            }
        }

        Item { Layout.preferredWidth: 6 }

        Text {
            objectName: "size"
            Layout.minimumWidth: 62
            horizontalAlignment: Text.AlignRight
            text: row.sizeText !== "" ? row.sizeText : Format.bytes(row.size)
            textFormat: Text.PlainText
            font: Theme.font(12.5, Font.Medium)
            color: row.sizeColor
            opacity: row.look.sizeOpacity
        }

        Symbol {
            objectName: "chevron"
            Layout.preferredWidth: 8
            visible: row.look.chevronColumn
            name: "chevron_right"
            size: 10
            font.weight: Font.DemiBold
            color: Theme.tertiary
            opacity: row.look.chevronOpacity
        }
    }

    // The action strip, fading in from the row's colour over its first quarter. Made the first
    // time it shows (the pointer, the keyboard, a busy row) and then kept: most rows of a list
    // are never pointed at.
    Loader {
        id: strip
        objectName: "strip"
        visible: row.look.stripShown
        active: false
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        onVisibleChanged: if (visible) active = true

        // By address: a bound component cannot be made by a loader.
        Component.onCompleted: {
            setSource("RowStrip.qml", { row: row, keys: keys })
            if (visible) active = true
        }
    }

    Component {
        id: menuComponent

        // Built afresh from the entries each time they change: a menu's list does not lay out
        // entries that appear or vanish in place.
        RowMenu {
            id: menu
            objectName: "menu"

            Instantiator {
                model: ItemRowRules.menu(row.model.navigation.tab, row.offersRemoval, row.insideTrash)
                delegate: RowMenuItem {
                    required property var modelData
                    objectName: "menu." + modelData.id
                    text: modelData.title
                    divider: modelData.divider
                    // Closed first: an action that changes the tab rebuilds the entries, and
                    // the menu's own close after a choice never comes for a removed one.
                    onTriggered: {
                        menu.dismiss()
                        row.perform(modelData.id)
                    }
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }
}
