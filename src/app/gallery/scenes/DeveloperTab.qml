import QtQuick
import QuenbyTheme
import Marrowfen

// The Developer tab over a real model whose Docker and Ollama answer as the shot says;
// "hovered" draws the rows that offer an action as if the pointer rested on them.
Rectangle {
    id: scene
    required property string variant
    required property AppModel model

    color: Theme.canvas

    DeveloperTab {
        anchors.fill: parent
        model: scene.model
        showsHoverState: scene.variant === "hovered"
    }
}
