import QtQuick
import Marrowfen

// The Large files tab over the scanned home folder ("list") and before any scan ("empty").
Item {
    id: scene
    required property string variant
    required property AppModel model

    LargeFilesTab {
        anchors.fill: parent
        model: scene.model
    }
}
