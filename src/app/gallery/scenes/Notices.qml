import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyTheme
import QuenbyUI
import AppServices

// The notice card over a stand-in of the panel's main page: a feed message without a link,
// one with a link, the usage question, a message past every bound (its body scrolls, its long
// link title elides) and one with stacked combining marks.
Item {
    id: scene
    required property string variant

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
        border.width: 1
        border.color: Theme.border
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Wordmark {}

        ColumnLayout {
            spacing: 6
            Text {
                text: "45.2 GB"
                textFormat: Text.PlainText
                font: Theme.display(40)
                color: Theme.ink
            }
            Text {
                text: "free of 494.4 GB"
                textFormat: Text.PlainText
                font: Theme.font(13)
                color: Theme.secondary
            }
            UsageBar { Layout.fillWidth: true; fraction: 0.91; color: Theme.ink }
        }

        SectionLabel { prominent: true; title: "What grew" }
        Card {
            Layout.fillWidth: true
            Repeater {
                model: ["~/Downloads", "~/.cache/pip", "~/Projects/site/node_modules", "~/Videos", "~/.local/share/Trash"]
                delegate: ColumnLayout {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    RowDivider { Layout.fillWidth: true; visible: index > 0 }
                    Text {
                        Layout.margins: 12
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.ink
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }

    NoticeHost {
        anchors.fill: parent
        animated: false
    }

    Component.onCompleted: {
        if (variant === "question")
            NoticeStage.showUsageQuestion()
        else if (variant === "link")
            NoticeStage.showMessage("Marrowfen 1.3 is out",
                                    "Scans of the whole disk are twice as fast, and the Developer tab now finds Gradle caches.",
                                    "See what's new", "https://example.org/marrowfen/1.3")
        else if (variant === "long")
            NoticeStage.showMessage("A title that goes on and on: " + "Sunday maintenance notes ".repeat(12),
                                    "An overlong body. ".repeat(200),
                                    "W".repeat(40), "https://example.org/marrowfen/notes")
        else if (variant === "marks")
            NoticeStage.showMessage("Z\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030a".repeat(12),
                                    "a\u0300\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308".repeat(150))
        else
            NoticeStage.showMessage("Scheduled maintenance",
                                    "The update server is down for maintenance on Sunday morning. Checks made then will try again later.")
    }
    Component.onDestruction: NoticeStage.clear()
}
