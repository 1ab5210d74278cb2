import QtQuick
import QtQuick.Layouts
import QtTest
import Marrowfen
import QuenbyUI

Item {
    width: 400
    height: 300

    RowLayout {
        id: narrowRow
        width: 120
        spacing: 8
        SecondaryButton { id: longSecondary; compact: true; dimsWhenDisabled: false; text: "Send a test notification now" }
    }

    ColumnLayout {
        id: column
        y: 60
        width: 300
        PrimaryButton { id: wide; verticalPadding: 9; dimsWhenDisabled: false; text: "Start"; fullWidth: true }
        PrimaryButton { id: narrow; verticalPadding: 9; dimsWhenDisabled: false; text: "Start" }
    }

    TestCase {
        name: "Buttons"
        when: windowShown

        function test_longSecondaryTitleIsNeverTruncated() {
            const label = longSecondary.contentItem
            compare(label.truncated, false)
            compare(label.lineCount, 1)
            verify(longSecondary.width >= label.implicitWidth + 22)
            verify(longSecondary.width > narrowRow.width)
        }

        function test_primaryTakesTheFullWidthOnlyWhenAsked() {
            compare(wide.width, column.width)
            verify(narrow.width < column.width)
            compare(narrow.width, narrow.implicitWidth)
        }

        function test_pressedDims() {
            compare(wide.opacity, 1)
            wide.down = true
            compare(wide.opacity, 0.8)
            wide.down = undefined
            longSecondary.down = true
            compare(longSecondary.opacity, 0.7)
            longSecondary.down = undefined
        }

        function test_disabledLooksLikeEnabled() {
            narrow.enabled = false
            compare(narrow.opacity, 1)
            narrow.enabled = true
        }
    }
}
