import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// How much room is left on the start-up disk: the free figure and its unit, the capacity,
// the usage bar with the warning threshold's tick, and the warning box while space is low.
// The main page hides it while there is no volume reading. Every text, share and colour
// comes from SummaryRules.
ColumnLayout {
    id: summary

    required property AppModel model

    readonly property spaceSummaryForm s: SummaryRules.summary(model.space.volume.total, model.space.volume.free,
                                                  model.space.level, model.prefs.warningThresholdGB)
    // The level token names a kit colour or one of the app's own ("warning").
    readonly property color levelColor: Theme[s.token] ?? AppTheme[s.token]

    spacing: 10

    // Screen readers read the free space as one text, and hear it change.
    RowLayout {
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: summary.s.number + " " + summary.s.unitLine + ", " + summary.s.capacity

        Text {
            objectName: "figure"
            Layout.alignment: Qt.AlignBaseline
            text: summary.s.number
            textFormat: Text.PlainText
            font: Theme.display(44)
            color: summary.levelColor
        }
        Text {
            objectName: "unitLine"
            Layout.alignment: Qt.AlignBaseline
            text: summary.s.unitLine
            textFormat: Text.PlainText
            font: Theme.display(20)
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "capacity"
            Layout.alignment: Qt.AlignBaseline
            text: summary.s.capacity
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.secondary
        }
    }

    UsageBar {
        id: bar
        Layout.fillWidth: true
        implicitHeight: 6
        fraction: summary.s.usedFraction
        color: summary.levelColor

        Rectangle {
            objectName: "tick"
            x: summary.s.tickFraction * bar.width - 1
            y: -3
            width: 2
            height: 12
            radius: 1
            color: Theme.secondary
        }

        HoverHandler { id: barHover }
        HelpTip {
            text: summary.s.tickHelp
            shows: barHover.hovered
        }
    }

    Rectangle {
        objectName: "warningBox"
        Layout.fillWidth: true
        visible: summary.s.showsWarning
        implicitHeight: warning.implicitHeight + 24
        radius: 10
        color: AppTheme.warningFill
        border.width: 1
        border.color: AppTheme.warningBorder

        RowLayout {
            id: warning
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10

            Symbol {
                Layout.alignment: Qt.AlignTop
                name: "warning"
                size: 12
                color: summary.levelColor
            }
            Text {
                objectName: "warningText"
                Accessible.role: Accessible.Notification
                Accessible.name: text
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: summary.s.warningText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(12)
                color: Theme.ink
            }
        }
    }
}
