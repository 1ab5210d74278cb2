import QtQuick
import QtQuick.Layouts
import QtTest
import QuenbyTheme
import Marrowfen

// The card list's dividers and the placeholder's text.
Item {
    id: root
    width: 300
    height: 400

    ColumnLayout {
        width: parent.width
        CardList {
            id: list
            Layout.fillWidth: true
            model: ["one"]
            row: Component {
                Text {
                    objectName: "row"
                    text: entry.modelData + " " + index
                    textFormat: Text.PlainText
                }
            }
        }
        Placeholder {
            id: placeholder
            text: "No files over 20 MB. " + "A long text that does not fit on one line of this card wraps.".repeat(3)
        }
    }

    function dividers() {
        let shown = 0
        for (let i = 0; i < list.count; ++i) {
            const cell = findCell(i)
            if (cell.children[0].visible) shown++
        }
        return shown
    }
    function findCell(i) {
        // The card's stack holds the cells after the repeater, each a folding column around
        // the divider and the row.
        const stack = list.children[1]
        const cells = []
        for (let j = 0; j < stack.children.length; ++j) {
            const column = stack.children[j].children[0]
            if (column && column.children.length === 2) cells.push(column)
        }
        return cells[i]
    }

    TestCase {
        name: "CardList"
        when: windowShown

        function test_dividersOnlyBetweenRows() {
            failOnWarning(/./)
            list.model = ["one"]
            compare(list.count, 1)
            compare(dividers(), 0)
            list.model = ["one", "two", "three"]
            compare(list.count, 3)
            compare(dividers(), 2)
            compare(findCell(0).children[0].visible, false)
            compare(findCell(2).children[1].item.text, "three 2")
            list.model = []
            compare(list.count, 0)
        }

        function test_placeholderWrapsPlainText() {
            const text = placeholder.children[1].children[0]
            compare(text.objectName, "placeholderText")
            compare(text.textFormat, Text.PlainText)
            compare(text.color, Theme.secondary)
            verify(text.lineCount > 1)
            verify(text.width <= placeholder.width - 28)
            compare(text.x, 14)
        }
    }
}
