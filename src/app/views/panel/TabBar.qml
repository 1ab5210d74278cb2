pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The four tabs, packed to the leading edge; a click selects its tab and nothing else. The
// bar is one stop for Tab, on the selected tab; Left and Right (Home and End) select along
// it, Return and Space select the focused tab. Where large text makes the tabs wider than
// the page, the bar scrolls sideways and keeps the focused tab in view.
Flickable {
    id: bar

    required property AppModel model

    // Takes the width offered; its tabs scroll within it.
    implicitWidth: 0
    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: interactive
    Layout.minimumWidth: 0
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Tabs")

    // Selects the tab `steps` along from the focused one (clamped to the ends) and keeps the
    // keyboard on it.
    function step(from, steps) {
        const to = Math.max(0, Math.min(tabs.count - 1, from + steps))
        const button = tabs.itemAt(to)
        if (!button) return
        // The keyboard moves first: the tab it leaves stops being a Tab stop.
        button.forceActiveFocus(Qt.TabFocusReason)
        const tab = tabs.model[to].tab
        if (bar.model.navigation.tab !== tab) bar.model.navigation.tab = tab
    }

    // Scrolls sideways so that `item` is wholly in view.
    function reveal(item) {
        if (item.x < contentX) contentX = item.x
        else if (item.x + item.width > contentX + width) contentX = Math.min(contentWidth - width, item.x + item.width - width)
    }

    RowLayout {
        id: row
        spacing: 2
        height: bar.height

        Repeater {
            id: tabs
            model: MainPageRules.tabs()

            // A tab button for its role; the selection is the model's, never the button's own check.
            delegate: TabButton {
                id: button

                required property var modelData
                required property int index
                readonly property bool selected: bar.model.navigation.tab === button.modelData.tab

                objectName: "tab:" + button.modelData.title
                implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                        implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                         implicitContentHeight + topPadding + bottomPadding)
                padding: 0
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                focusPolicy: Qt.StrongFocus
                checkable: false
                checked: button.selected
                activeFocusOnTab: button.selected
                onClicked: if (!button.selected) bar.model.navigation.tab = button.modelData.tab
                onActiveFocusChanged: if (activeFocus) bar.reveal(button)
                Keys.onLeftPressed: bar.step(button.index, -1)
                Keys.onRightPressed: bar.step(button.index, 1)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Home) bar.step(button.index, -tabs.count)
                    else if (event.key === Qt.Key_End) bar.step(button.index, tabs.count)
                    else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) button.clicked()
                    else return
                    event.accepted = true
                }

                Accessible.role: Accessible.PageTab
                Accessible.name: button.modelData.title
                Accessible.selectable: true
                Accessible.selected: button.selected

                contentItem: Text {
                    text: button.modelData.title
                    textFormat: Text.PlainText
                    font: Theme.font(13, button.selected ? Font.DemiBold : Font.Medium)
                    color: button.selected ? Theme.ink : Theme.secondary
                }
                background: Rectangle {
                    radius: 8
                    color: button.selected ? Theme.button : "transparent"
                    FocusRing { shown: button.visualFocus; radius: 8 }
                }
            }
        }
    }
}
