import QtQuick
import Marrowfen

// The Overview tab over a model: "growth" and "cards" a day after an earlier scan, with the
// Trash and backup cards; "placeholders" before the first scan; "expanded" with every group of
// suggestions opened.
Item {
    id: scene
    required property string variant
    required property AppModel model

    OverviewTab {
        id: tab
        anchors.fill: parent
        model: scene.model
        Component.onCompleted: {
            if (scene.variant !== "expanded")
                return
            const suggestions = scene.model.lists.suggestions
            for (let i = 0; i < suggestions.count; ++i) {
                const s = suggestions.get(i)
                if (s.locations.length > 1)
                    tab.expansion.toggle(s.id)
            }
        }
    }
}
