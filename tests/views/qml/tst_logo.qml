import QtQuick
import QtTest
import Marrowfen

Item {
    width: 300
    height: 200

    LogoMark { id: wide; width: 200; height: 100; ink: "black"; ceiling: "blue" }

    TestCase {
        name: "LogoMark"
        when: windowShown

        function bars() {
            const square = wide.children[0]
            const found = []
            for (let i = 0; i < square.children.length; ++i)
                if (square.children[i].radius !== undefined) found.push(square.children[i])
            return found
        }

        // A wide frame: the mark keeps a 100-pt square in its middle.
        function test_staysSquareAndCentred() {
            const square = wide.children[0]
            compare(square.width, 100)
            compare(square.height, 100)
            compare(square.x, 50)
            const parts = bars()
            compare(parts.length, 4)
            const expected = [
                { x: 11.5, y: 8, width: 77, height: 10, radius: 5, color: "blue" },
                { x: 11.5, y: 54, width: 17, height: 38, radius: 8.5, color: "black" },
                { x: 41.5, y: 34, width: 17, height: 58, radius: 8.5, color: "black" },
                { x: 71.5, y: 46, width: 17, height: 46, radius: 8.5, color: "black" },
            ]
            for (let i = 0; i < 4; ++i) {
                fuzzyCompare(parts[i].x, expected[i].x, 1e-9)
                fuzzyCompare(parts[i].y, expected[i].y, 1e-9)
                fuzzyCompare(parts[i].width, expected[i].width, 1e-9)
                fuzzyCompare(parts[i].height, expected[i].height, 1e-9)
                fuzzyCompare(parts[i].radius, expected[i].radius, 1e-9)
                compare(parts[i].color, Qt.color(expected[i].color))
            }
        }
    }
}
