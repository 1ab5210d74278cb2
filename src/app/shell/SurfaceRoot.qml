// What each surface shows: the app's root view with the notices laid over it. The panel and
// the main window each make one from this component, handed the model and `windowed`; the
// panel's window sets `rounded` when it is transparent around the page, and paints itself in
// `canvas` when it is not.
import QtQuick
import QuenbyTheme
import Marrowfen
import AppServices

Item {
    id: surface
    required property QtObject model
    required property bool windowed
    property bool rounded: false
    readonly property color canvas: Theme.canvas

    RootView {
        anchors.fill: parent
        model: surface.model
        windowed: surface.windowed
        rounded: surface.rounded
        usageAllowed: Usage.allowed
        usageOffered: Usage.offered
        onUsageAnswered: allowed => Usage.allowed = allowed
    }

    NoticeHost {
        anchors.fill: parent
    }
}
