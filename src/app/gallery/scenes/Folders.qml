import QtQuick
import Marrowfen

// The Folders tab over the scanned home folder: at its root ("root"), in Downloads
// ("folder"), in a folder holding only small items ("small") and with a row under the
// pointer ("hovered").
Item {
    id: scene
    required property string variant
    required property AppModel model

    Component.onCompleted: {
        if (variant === "folder" || variant === "hovered")
            model.navigation.folderPath = "/home/sam/Downloads"
        else if (variant === "small")
            model.navigation.folderPath = "/home/sam/Documents"
        else
            model.navigation.folderPath = ""
    }

    FoldersTab {
        anchors.fill: parent
        model: scene.model
    }

    // The pointer rests on the second row.
    Item {
        objectName: scene.variant === "hovered" ? "hoverTarget" : ""
        x: 120
        y: 150
        width: 2
        height: 2
    }
}
