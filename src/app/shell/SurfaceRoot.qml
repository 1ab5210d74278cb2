// What each surface shows: the app's root view with the notices laid over it. The panel and
// the main window each make one from this component, handed the model and `windowed`.
import QtQuick
import Marrowfen
import AppServices

Item {
    id: surface
    required property QtObject model
    required property bool windowed

    RootView {
        anchors.fill: parent
        model: surface.model
        windowed: surface.windowed
        usageAllowed: Usage.allowed
        onUsageAnswered: allowed => Usage.allowed = allowed
    }

    NoticeHost {
        anchors.fill: parent
    }
}
