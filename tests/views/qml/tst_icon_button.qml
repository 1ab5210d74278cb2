import QtQuick
import QtTest
import QuenbyTheme
import QuenbyUI
import Marrowfen

Item {
    width: 200
    height: 100

    IconButton { id: plain; size: 26; symbolSize: 12; x: 10; y: 10; symbol: "chevron_right"; help: "Forward" }
    IconButton { id: flipped; size: 26; symbolSize: 12; x: 60; y: 10; symbol: "chevron_right"; help: "Back"; flipped: true }

    SignalSpy { id: clicks; target: plain; signalName: "clicked" }

    TestCase {
        name: "IconButton"
        when: windowShown

        function init() { mouseMove(parent, 150, 90) }

        function test_isA26PointSquareWithTheSymbolGlyph() {
            compare(plain.width, 26)
            compare(plain.height, 26)
            compare(plain.contentItem.text, KitSymbols.glyph("chevron_right"))
            verify(plain.contentItem.text.length > 0)
            compare(plain.contentItem.font.family, KitSymbols.family)
            compare(plain.contentItem.font.pointSize, 9)
            compare(plain.contentItem.color, Theme.secondary)
        }

        function test_hoverFillsTheSquare() {
            compare(plain.background.color, Qt.rgba(0, 0, 0, 0))
            mouseMove(plain, 13, 13)
            tryCompare(plain, "hovered", true)
            compare(plain.background.color, Theme.button)
            mouseMove(parent, 150, 90)
            tryCompare(plain, "hovered", false)
            compare(plain.background.color, Qt.rgba(0, 0, 0, 0))
        }

        function test_flippedMirrorsOnlyTheSymbol() {
            const scale = flipped.contentItem.transform[0]
            compare(scale.xScale, -1)
            compare(scale.yScale, 1)
            compare(scale.origin.x, 13)
            compare(plain.contentItem.transform[0].xScale, 1)
            compare(flipped.width, plain.width)
            compare(flipped.height, plain.height)
            mouseMove(flipped, 13, 13)
            tryCompare(flipped, "hovered", true)
            compare(flipped.background.color, Theme.button)
            compare(flipped.background.width, 26)
        }

        function test_clickRunsTheAction() {
            clicks.clear()
            mouseClick(plain, 2, 2)
            compare(clicks.count, 1)
        }
    }
}
