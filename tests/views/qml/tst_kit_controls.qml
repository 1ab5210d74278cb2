import QtQuick
import QtQuick.Layouts
import QtTest
import QuenbyTheme
import QuenbyUI

Item {
    width: 400
    height: 400

    ColumnLayout {
        id: column
        width: 300
        spacing: 4
        PrimaryButton { id: primary; text: "Share" }
        PrimaryButton { id: bothSizes; text: "Share"; large: true; compact: true }
        PrimaryButton { id: compactPrimary; text: "Share"; compact: true }
        SecondaryButton { id: secondary; text: "Don't share" }
        AccentButton { id: accentWide; text: "Upgrade"; fullWidth: true }
        PillButton { id: pill; text: "New"; fill: Theme.lavender; ink: Theme.lavenderInk }
        RowLayout {
            id: narrowRow
            Layout.maximumWidth: 80
            SecondaryButton { id: longSecondary; text: "A title far too long for its row" }
        }
    }

    Item {
        x: 40
        y: 330
        width: quiet.width
        height: quiet.height
        QuietButton { id: quiet; text: "More"; reach: 6; keepsFootprint: true }
    }
    Text { id: bareLabel; text: "More"; font: Theme.font(13); visible: false }

    IconButton { id: icon; x: 200; y: 330; symbol: "close"; help: "Close"; tint: Theme.critical }

    RowDisclosure {
        id: disclosure
        x: 0
        y: 360
        width: 300
        header: Text { text: "Caches" }
        Text { id: inside; text: "inside" }
    }

    Item {
        id: row
        x: 0
        y: 250
        width: 300
        height: 40
        RowActions {
            id: actions
            visible: false
            background: Theme.hover
            cornerRadius: 10
            trailingInset: 12
            Rectangle { id: lastAction; implicitWidth: 20; implicitHeight: 20 }
        }
    }

    SignalSpy { id: quietClicks; target: quiet; signalName: "clicked" }

    TestCase {
        name: "KitControls"
        when: windowShown

        function test_disabledDims_data() {
            return [
                { tag: "primary", button: primary, dimmed: 0.35 },
                { tag: "secondary", button: secondary, dimmed: 0.4 },
                { tag: "accent does not dim", button: accentWide, dimmed: 1 },
                { tag: "pill does not dim", button: pill, dimmed: 1 },
            ]
        }
        function test_disabledDims(data) {
            compare(data.button.opacity, 1)
            data.button.enabled = false
            compare(data.button.opacity, data.dimmed)
            data.button.enabled = true
        }

        function test_quietDimsItsLabel() {
            compare(quiet.contentItem.opacity, 1)
            quiet.enabled = false
            compare(quiet.contentItem.opacity, 0.45)
            quiet.enabled = true
            quiet.down = true
            compare(quiet.contentItem.opacity, 0.55)
            quiet.down = undefined
        }

        function test_largeWinsOverCompact() {
            compare(bothSizes.font.pointSize, 14 * 0.75)
            compare(bothSizes.leftPadding, 20)
            compare(bothSizes.topPadding, 11)
            compare(compactPrimary.font.pointSize, 12.5 * 0.75)
            compare(compactPrimary.leftPadding, 12)
            compare(primary.font.pointSize, 13 * 0.75)
            compare(primary.topPadding, 8)
        }

        function test_accentFullWidthHasNoSidePadding() {
            compare(accentWide.leftPadding, 0)
            compare(accentWide.width, column.width)
            compare(accentWide.contentItem.horizontalAlignment, Text.AlignHCenter)
        }

        function test_secondaryNeverTruncates() {
            compare(longSecondary.contentItem.truncated, false)
            verify(longSecondary.width > narrowRow.width)
        }

        function test_quietKeepsItsFootprintAndReaches() {
            compare(quiet.width, bareLabel.implicitWidth)
            compare(quiet.height, bareLabel.implicitHeight)
            mouseClick(quiet, -4, -4)
            compare(quietClicks.count, 1)
            mouseClick(quiet, -8, -8)
            compare(quietClicks.count, 1)
        }

        function test_iconButtonColours() {
            compare(icon.contentItem.color, Theme.critical)
            verify(icon.contentItem.text.length === 1)
            mouseMove(icon, icon.width / 2, icon.height / 2)
            tryCompare(icon.background, "color", Theme.button)
            icon.enabled = false
            compare(icon.background.color, Qt.rgba(0, 0, 0, 0))
            compare(icon.contentItem.color, Qt.alpha(Theme.tertiary, 0.6))
            icon.enabled = true
            mouseMove(icon, -50, -50)
        }

        function test_disclosureShowsContentOnlyWhenExpanded() {
            verify(!inside.visible)
            mouseClick(disclosure, 10, 8)
            verify(disclosure.expanded)
            verify(inside.visible)
            mouseClick(disclosure, 10, 8)
            verify(!disclosure.expanded)
        }

        function test_rowActionsEndBeforeTheTrailingEdge() {
            actions.visible = true
            const end = lastAction.mapToItem(row, lastAction.width, 0).x
            compare(end, row.width - 12)
            actions.visible = false
        }
    }
}
