import QtQuick
import AppServices

// Lays the current notice over whatever it fills, 20 pt in from the bottom-trailing corner;
// nothing at all while there is none. Every host reads the one Notices controller, so a
// notice shows and goes in every window at once. Place it last in a window's root item:
//     NoticeHost { anchors.fill: parent }
Item {
    id: host

    // False draws the card at rest at once (the gallery).
    property bool animated: true
    // The card is on screen (also while it leaves).
    readonly property bool present: shown.present
    // Null until the first notice: the card is made then, and kept.
    readonly property Item card: cardLoader.item

    // What the card shows, kept while it leaves so it does not empty out on its way.
    QtObject {
        id: shown
        property bool present: false
        property string title
        property string text
        property int buttons: Notices.None
        property string linkTitle
    }

    function sync() {
        if (Notices.showing) {
            shown.title = Notices.title
            shown.text = Notices.text
            shown.buttons = Notices.buttons
            shown.linkTitle = Notices.linkTitle
            shown.present = true
            leave.stop()
            if (animated) {
                arrive.restart()
            } else {
                lift.y = 0
                cardLoader.opacity = 1
            }
        } else if (shown.present) {
            arrive.stop()
            if (animated) {
                leave.restart()
            } else {
                shown.present = false
            }
        }
    }

    Connections {
        target: Notices
        function onCurrentChanged() { host.sync() }
    }
    Component.onCompleted: sync()

    // Loaded by address, so a session without a notice never reads the card's types.
    Loader {
        id: cardLoader
        visible: shown.present
        active: false
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        opacity: 0
        transform: Translate { id: lift; y: 40 }

        onVisibleChanged: if (visible && !active) {
            setSource("NoticeCard.qml", { title: shown.title, text: shown.text, buttons: shown.buttons })
            active = true
        }
        onLoaded: {
            item.title = Qt.binding(() => shown.title)
            item.text = Qt.binding(() => shown.text)
            item.buttons = Qt.binding(() => shown.buttons)
            item.linkTitle = Qt.binding(() => shown.linkTitle)
            item.maximumHeight = Qt.binding(() => NoticeRules.cardMaximumHeight(host.height))
            item.closeClicked.connect(Notices.dismiss)
            item.linkClicked.connect(Notices.openLink)
            item.answered.connect(share => Notices.answerUsage(share))
        }
    }

    // In from the bottom edge with a fade; out the same way, a little quicker.
    ParallelAnimation {
        id: arrive
        NumberAnimation { target: lift; property: "y"; to: 0; duration: 350; easing.type: Easing.OutCubic }
        NumberAnimation { target: cardLoader; property: "opacity"; to: 1; duration: 350; easing.type: Easing.OutCubic }
    }
    SequentialAnimation {
        id: leave
        ParallelAnimation {
            NumberAnimation { target: lift; property: "y"; to: 40; duration: 250; easing.type: Easing.InCubic }
            NumberAnimation { target: cardLoader; property: "opacity"; to: 0; duration: 250; easing.type: Easing.InCubic }
        }
        PropertyAction { target: shown; property: "present"; value: false }
    }
}
