import QtQuick
import QtTest
import Marrowfen

Item {
    width: 400
    height: 100

    UsageBar { id: bar; width: 200; height: 6; color: "red" }

    TestCase {
        name: "UsageBar"
        when: windowShown

        function fill() { return findChild(bar, "fill") }

        function test_fill_data() {
            return [
                { tag: "half of 200", fraction: 0.5, width: 200, height: 6, fill: 100 },
                { tag: "empty is a dot", fraction: 0, width: 200, height: 6, fill: 6 },
                { tag: "negative is a dot", fraction: -0.25, width: 200, height: 6, fill: 6 },
                { tag: "not a number is a dot", fraction: NaN, width: 200, height: 6, fill: 6 },
                { tag: "full", fraction: 1, width: 200, height: 6, fill: 200 },
                { tag: "more than full", fraction: 3, width: 200, height: 6, fill: 200 },
                { tag: "narrower than high overhangs", fraction: 0.5, width: 4, height: 8, fill: 8 },
            ]
        }

        function test_fill(row) {
            bar.width = row.width
            bar.height = row.height
            bar.fraction = row.fraction
            compare(fill().width, row.fill)
            compare(fill().height, row.height)
            compare(fill().radius, row.height / 2)
            compare(fill().x, 0)
        }

        function test_followsItsOwnWidth() {
            bar.height = 6
            bar.fraction = 0.5
            bar.width = 300
            compare(fill().width, 150)
            compare(fill().color, Qt.color("red"))
        }
    }
}
