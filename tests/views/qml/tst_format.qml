import QtQuick
import QtTest
import Marrowfen

// Byte figures and paths as views write them; large counts survive the trip through QML.
TestCase {
    name: "Format"

    function test_bytes_data() {
        return [
            { tag: "bytes", value: 999, text: "999 bytes" },
            { tag: "rounds up a unit", value: 999500, text: "1 MB" },
            { tag: "megabytes", value: 20000000, text: "20 MB" },
            { tag: "terabytes past 32 bits", value: 1234567890123, text: "1.2 TB" },
        ]
    }

    function test_bytes(row) {
        compare(Format.bytes(row.value), row.text)
    }

    function test_copiedPathIsThePath() {
        compare(Format.copiedPath("/srv/a"), "/srv/a")
        compare(Format.path("/srv/a"), "/srv/a")
    }
}
