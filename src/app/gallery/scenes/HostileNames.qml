import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import Marrowfen

// Names built to mislead, shown as they are: the result line and the Large files tab
// ("files"), the Folders tab inside a folder whose name holds an isolate ("folder"), and the
// card that asks before one of them goes to the Trash ("card").
Rectangle {
    id: scene
    required property string variant
    required property AppModel model

    color: Theme.canvas

    Component.onCompleted: {
        if (variant === "folder")
            model.navigation.folderPath = "/home/sam/ev\u2067il\u2069 folder"
        if (variant === "card")
            model.cleanups.confirmTrash("/home/sam/Downloads/line\nbreak.mov")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MessageBanner {
            visible: scene.variant !== "folder"
            Layout.fillWidth: true
            Layout.margins: 14
            model: scene.model
        }
        LargeFilesTab {
            visible: scene.variant !== "folder"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: scene.model
        }
        FoldersTab {
            visible: scene.variant === "folder"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: scene.model
        }
    }

    ConfirmationCardView {
        anchors.fill: parent
        visible: scene.model.cleanups.confirmation.active
        confirmation: scene.model.cleanups.confirmation
    }
}
