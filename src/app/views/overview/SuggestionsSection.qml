import QtQuick
import QtQuick.Layouts
import Marrowfen
import QuenbyUI

// "Where to free up space": one row or group per clean-up suggestion, or a placeholder.
ColumnLayout {
    id: section

    required property AppModel model
    required property SuggestionExpansion expansion

    Layout.fillWidth: true
    spacing: 10

    SectionLabel {
        prominent: true
        title: qsTr("Where to free up space")
    }

    Placeholder {
        objectName: "suggestionsPlaceholder"
        visible: section.model.lists.suggestions.count === 0
        text: qsTr("Nothing obvious to clean up.")
    }

    CardList {
        objectName: "suggestionList"
        Layout.fillWidth: true
        visible: section.model.lists.suggestions.count > 0
        model: section.model.lists.suggestions
        row: Component {
            SuggestionRow {
                model: section.model
                row: index
                suggestionId: entry.id
                expansion: section.expansion
            }
        }
    }
}
