pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// A small pop-up picker sized to its entries ({value, text}). `selected` is the index to show
// (-1 shows nothing chosen); a choice is reported by `picked` and never written back here.
// Space or Return opens it, the arrows move, Return picks, Escape closes only the list.
ComboBox {
    id: picker

    // What screen readers call it: its settings row's title, not the entry it shows.
    property string label
    property var entries: []
    property int selected: -1
    signal picked(var value)

    model: entries
    Accessible.name: label
    implicitWidth: widestEntry() + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    textRole: "text"
    currentIndex: selected
    displayText: currentIndex >= 0 ? currentText : ""
    font: Theme.font(12, Font.Medium)
    leftPadding: 10
    // Room for the chevron, which grows with the text scale.
    rightPadding: 13 + indicator.implicitWidth
    topPadding: 4
    bottomPadding: 4
    Layout.fillWidth: false
    Layout.minimumWidth: implicitWidth

    onActivated: index => {
        picker.picked(entries[index].value)
        currentIndex = Qt.binding(() => picker.selected)
    }

    // As wide as its widest entry, whichever shows.
    FontMetrics { id: metrics; font: picker.font }
    function widestEntry() {
        let widest = 0
        for (const entry of entries) widest = Math.max(widest, metrics.advanceWidth(entry.text))
        return Math.ceil(widest)
    }

    contentItem: Text {
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: Theme.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Symbol {
        x: picker.width - width - 9
        anchors.verticalCenter: picker.verticalCenter
        name: "expand_more"
        size: 13
        color: Theme.secondary
    }

    background: Rectangle {
        implicitHeight: 26
        radius: 7
        color: Theme.button
        FocusRing { shown: picker.visualFocus; radius: 7 }
    }

    delegate: ItemDelegate {
        id: option
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        highlighted: picker.highlightedIndex === index
        text: modelData.text
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        contentItem: Text {
            text: option.modelData.text
            textFormat: Text.PlainText
            font: picker.font
            color: Theme.ink
        }
        background: Rectangle {
            radius: 5
            color: option.highlighted ? Theme.selected : (option.index === picker.selected ? Theme.hover : "transparent")
        }
    }

    popup: Popup {
        y: picker.height + 2
        width: Math.max(picker.width, contentItem.implicitWidth + 8)
        implicitHeight: contentItem.implicitHeight + 8
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            implicitWidth: picker.implicitWidth
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: Theme.card
            border.width: 1
            border.color: Theme.border
        }
    }
}
