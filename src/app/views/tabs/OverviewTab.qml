import QtQuick
import QtQuick.Layouts
import Marrowfen

// The Overview tab: the attention cards (an old device backup, a large Trash), then what grew
// since an earlier scan and where to free up space, in a scroll view without indicators.
Flickable {
    id: tab

    required property AppModel model

    // The groups of suggestions the user expanded; they stay open across recomputes.
    readonly property SuggestionExpansion expansion: SuggestionExpansion {}

    contentWidth: width
    contentHeight: column.implicitHeight + 36
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        x: 20
        y: 18
        width: tab.width - 40
        spacing: 26

        BackupCard {
            visible: tab.model.lists.hasOldBackup
            model: tab.model
        }
        TrashCard {
            visible: tab.model.lists.hasTrash
            model: tab.model
        }
        WhatGrewSection {
            objectName: "whatGrew"
            model: tab.model
        }
        SuggestionsSection {
            objectName: "suggestions"
            model: tab.model
            expansion: tab.expansion
        }
    }
}
