import QtQuick

// How much of the rows behind a toggle shows: `share` is 1 while `open`, 0 while not. A flip
// while the window is on screen eases there, out-cubic like the settings slide and the kit's
// disclosure, over the 500 ms a list that grows in place takes. Before the view completes, off
// screen (the gallery's stills, a hidden panel) and when the window goes away mid-way it lands
// at once, so stills show the end state and a hidden view runs nothing. `live` holds while
// any of the rows shows: open, or still folding away. Never drawn, so layouts leave it out.
Item {
    id: unfold

    property bool open: false
    property real share: 0
    readonly property bool live: open || share > 0

    readonly property bool onScreen: Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized
    property bool completed: false

    visible: false

    function land() {
        ease.stop()
        share = open ? 1 : 0
    }

    onOpenChanged: {
        if (!completed || !onScreen)
            return land()
        ease.stop()
        ease.to = open ? 1 : 0
        ease.start()
    }
    onOnScreenChanged: if (!onScreen) land()
    Component.onCompleted: {
        completed = true
        land()
    }

    NumberAnimation {
        id: ease
        target: unfold
        property: "share"
        duration: 500
        easing.type: Easing.OutCubic
    }
}
