import QtQuick
import Marrowfen

// The Overview's card for a large Trash: its size, whether most of it is hidden, and Empty
// Trash (which only asks for a confirmation) and Show contents (the Trash in Folders).
AttentionCard {
    id: card

    required property AppModel model
    readonly property attentionCardForm texts: OverviewRules.trashCard(model.lists.trash, model.cleanups.runningCleanups)

    objectName: "trashCard"
    symbol: "delete"
    headline: texts.headline
    detail: texts.detail
    isBusy: texts.isBusy
    busyText: texts.busyText
    primaryTitle: qsTr("Empty Trash")
    secondaryTitle: qsTr("Show contents")
    onPrimaryClicked: model.cleanups.confirmEmptyTrash()
    onSecondaryClicked: model.navigation.showInFolders(model.lists.trash.path)
}
