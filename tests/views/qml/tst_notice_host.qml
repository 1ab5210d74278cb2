import QtQuick
import QtTest
import AppServices

Item {
    id: root
    width: 920
    height: 700

    // Two windows' worth of content, each with its host, as the panel and the main window.
    Rectangle {
        id: panel
        width: 460
        height: 700
        MouseArea { id: panelArea; anchors.fill: parent }
        NoticeHost { id: first; anchors.fill: parent; animated: false }
    }
    Rectangle {
        x: 460
        width: 460
        height: 700
        NoticeHost { id: second; anchors.fill: parent; animated: false }
    }

    SignalSpy { id: panelClicks; target: panelArea; signalName: "clicked" }

    TestCase {
        name: "NoticeHost"
        when: windowShown

        function cleanup() { NoticeStage.clear() }

        function child(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name) return c
                const found = child(c, name)
                if (found) return found
            }
            return null
        }

        function test_nothingShownAddsNothing() {
            verify(!first.present)
            // No card at all until the first notice, and none shown once it has gone.
            verify(!first.card || !first.card.visible)
            mouseClick(panel, 430, 680)
            compare(panelClicks.count, 1)
        }

        function test_bothHostsShowAndHideTogether() {
            NoticeStage.showUsageQuestion()
            verify(first.present && second.present)
            compare(first.card.title, "Share anonymous usage?")
            compare(second.card.title, first.card.title)
            // The close button of one closes the notice in both.
            mouseClick(child(first.card, "closeButton"))
            verify(!first.present && !second.present)
        }

        function test_cardSitsInTheBottomTrailingCorner() {
            NoticeStage.showMessage("Title", "Body")
            const corner = first.card.mapToItem(panel, first.card.width, first.card.height)
            compare(corner.x, 460 - 20)
            compare(corner.y, 700 - 20)
            compare(first.card.width, 320)
        }

        function test_questionHasItsTwoButtons() {
            NoticeStage.showUsageQuestion()
            verify(child(first.card, "shareButton").visible)
            compare(child(first.card, "shareButton").text, "Share")
            compare(child(first.card, "dontShareButton").text, "Don't share")
            verify(!child(first.card, "linkButton").visible)
        }

        function test_messageWithoutLinkEndsWithItsText() {
            NoticeStage.showMessage("Title", "Body")
            verify(!child(first.card, "shareButton").visible)
            verify(!child(first.card, "linkButton").visible)
            const text = child(first.card, "noticeBody")
            // The layout settles on its next polish after the buttons go.
            tryVerify(() => first.card.height === text.mapToItem(first.card, 0, text.height).y + 18)
        }

        function test_linkButtonCarriesTheLinkTitle() {
            NoticeStage.showMessage("Title", "Body", "Read more", "https://example.org/news")
            const button = child(first.card, "linkButton")
            verify(button.visible)
            compare(button.text, "Read more")
        }

        function test_answersAndTheLinkCloseTheNotice_data() {
            return [
                { tag: "share", question: true, button: "shareButton" },
                { tag: "don't share", question: true, button: "dontShareButton" },
                { tag: "link", question: false, button: "linkButton" },
            ]
        }
        function test_answersAndTheLinkCloseTheNotice(data) {
            if (data.question)
                NoticeStage.showUsageQuestion()
            else
                NoticeStage.showMessage("Title", "Body", "Read", "https://example.org/news")
            // The second host may have made its card just now: click once it is laid out.
            waitForRendering(second.card)
            mouseClick(child(second.card, data.button))
            verify(!first.present && !second.present)
        }

        function test_otherSchemesGetNoButton() {
            NoticeStage.showMessage("Title", "Body", "Run", "file:///bin/sh")
            verify(!child(first.card, "linkButton").visible)
        }

        function test_longBodyGrowsAndIsNeverCut() {
            NoticeStage.showMessage("Title", "A long body. ".repeat(40))
            const text = child(first.card, "noticeText")
            compare(first.card.width, 320)
            verify(text.lineCount > 5)
            compare(text.truncated, false)
            // Within the height bound it shows whole, with nothing to scroll.
            tryCompare(child(first.card, "noticeBody"), "height", Math.ceil(text.implicitHeight))
        }

        function test_feedTextIsPlain() {
            NoticeStage.showMessage("<b>bold</b>", "<a href='x'>link</a> &amp;")
            compare(child(first.card, "noticeText").textFormat, Text.PlainText)
            compare(first.card.text, "<a href='x'>link</a> &amp;")
        }
    }
}
