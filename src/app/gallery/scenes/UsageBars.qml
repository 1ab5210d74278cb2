import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// Usage bars at the fractions that matter: empty, not a number, negative, a quarter, half,
// full, more than full, and a bar narrower than it is high.
Item {
    required property string variant

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Repeater {
            model: [
                { label: "0", fraction: 0 },
                { label: "NaN", fraction: NaN },
                { label: "-0.5", fraction: -0.5 },
                { label: "0.25", fraction: 0.25 },
                { label: "0.5", fraction: 0.5 },
                { label: "1", fraction: 1 },
                { label: "1.5", fraction: 1.5 },
            ]
            delegate: RowLayout {
                required property var modelData
                spacing: 12
                Text {
                    Layout.preferredWidth: 40
                    text: modelData.label
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: Theme.secondary
                }
                UsageBar {
                    Layout.preferredWidth: 200
                    Layout.preferredHeight: 6
                    fraction: modelData.fraction
                    color: modelData.fraction > 0.9 ? Theme.critical : Theme.ink
                }
            }
        }
        RowLayout {
            spacing: 12
            Text {
                Layout.preferredWidth: 40
                text: "4 wide"
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: Theme.secondary
            }
            UsageBar {
                Layout.preferredWidth: 4
                Layout.preferredHeight: 8
                fraction: 0.5
                color: AppTheme.warning
            }
        }
        Item { Layout.fillHeight: true }
    }
}
