import QtQuick
import Marrowfen

// The Overview's card for an old, large device backup: its size and device, when it was
// last made, and Delete backup (which only asks for a confirmation) and Show in File Manager.
AttentionCard {
    id: card

    required property AppModel model
    readonly property attentionCardForm texts: OverviewRules.backupCard(model.lists.oldBackup, model.lists, model.cleanups.runningCleanups)

    objectName: "backupCard"
    symbol: "phone_iphone"
    headline: texts.headline
    detail: texts.detail
    isBusy: texts.isBusy
    busyText: texts.busyText
    primaryTitle: qsTr("Delete backup")
    offersPrimary: texts.offersPrimary
    secondaryTitle: qsTr("Show in File Manager")
    onPrimaryClicked: model.cleanups.confirmDeleteBackup(model.lists.oldBackup.path)
    onSecondaryClicked: Desktop.reveal(model.lists.oldBackup.path)
}
