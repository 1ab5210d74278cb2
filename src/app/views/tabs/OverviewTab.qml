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

        // The attention cards are made only while they show, and loaded by address: most
        // homes have neither an old backup nor a large Trash.
        Loader {
            Layout.fillWidth: true
            visible: tab.model.lists.hasOldBackup
            active: visible
            Component.onCompleted: setSource("../overview/BackupCard.qml", { model: tab.model })
        }
        Loader {
            Layout.fillWidth: true
            visible: tab.model.lists.hasTrash
            active: visible
            Component.onCompleted: setSource("../overview/TrashCard.qml", { model: tab.model })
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
