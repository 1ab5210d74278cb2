import QtQuick
import QuenbyTheme
import Marrowfen

// The one root view of the panel and of the main window (`windowed`): the main page and the
// settings page side by side, the confirmation card over both, on the canvas with rounded
// corners and a hairline border in the panel, square and borderless in the window. The
// pages slide only when the change asked for it (Navigation.slideSettings); any other
// change swaps them at once. Escape is the window's: the host cancels the card, then leaves
// the settings page with the slide, then closes.
Rectangle {
    id: root

    required property AppModel model
    // The usage answer, passed through to the settings page.
    property bool usageAllowed: false
    property bool usageOffered: false
    signal usageAnswered(bool allowed)
    required property bool windowed

    // Whether the view is on screen: its timers and endless animations run only then.
    readonly property bool shown: visible && Window.visibility !== Window.Hidden
                                  && Window.visibility !== Window.Minimized
    // Rounded only where the window around the page is transparent (the panel's host says).
    property bool rounded: !windowed
    readonly property real radius_: rounded ? 16 : 0

    // 0 shows the main page, 1 the settings page; between them while sliding.
    property real swap: 0
    // The settings page is made on its first showing and then kept: most sessions never open it.
    property bool settingsMade: false

    implicitWidth: 460
    implicitHeight: 700
    radius: radius_
    color: Theme.canvas

    function placePages(slides) {
        const to = root.model.navigation.showingSettings ? 1 : 0
        if (to === 1)
            root.settingsMade = true
        slide.stop()
        if (slides && root.shown) {
            slide.to = to
            slide.start()
        } else {
            root.swap = to
        }
    }

    Component.onCompleted: placePages(false)

    Connections {
        target: root.model.navigation
        function onShowingSettingsChanged() { root.placePages(root.model.navigation.settingsSlides) }
    }

    NumberAnimation {
        id: slide
        target: root
        property: "swap"
        duration: 300
        easing.type: Easing.OutCubic
    }

    Item {
        id: pages
        anchors.fill: parent
        clip: root.swap > 0 && root.swap < 1

        MainPage {
            objectName: "mainPage"
            x: -root.swap * pages.width
            width: pages.width
            height: pages.height
            visible: root.swap < 1
            model: root.model
            shown: root.shown
        }

        // By address, so its types load on its first showing too.
        Loader {
            id: settingsPage
            objectName: "settingsPage"
            x: (1 - root.swap) * pages.width
            width: pages.width
            height: pages.height
            visible: root.swap > 0
            active: root.settingsMade
            Component.onCompleted: setSource("../settings/SettingsView.qml", { model: root.model })
            onLoaded: {
                item.usageAllowed = Qt.binding(() => root.usageAllowed)
                item.usageOffered = Qt.binding(() => root.usageOffered)
                item.usageAnswered.connect(allowed => root.usageAnswered(allowed))
            }
        }
    }

    // Made when a first destructive action asks, then kept.
    Loader {
        id: confirmationCard
        objectName: "confirmationCard"
        anchors.fill: parent
        visible: root.model.cleanups.confirmation.active
        active: false
        onVisibleChanged: if (visible) active = true
        Component.onCompleted: {
            setSource("ConfirmationCardView.qml", { confirmation: root.model.cleanups.confirmation })
            if (visible) active = true
        }
        onLoaded: {
            item.radius = Qt.binding(() => root.radius_)
            item.shown = Qt.binding(() => root.shown)
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !root.windowed
        radius: root.radius_
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
