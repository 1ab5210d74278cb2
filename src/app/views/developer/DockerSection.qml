pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// Docker's unused data: a status line until Docker answers, then its usage rows and a prune
// button. Nothing at all when Docker is not installed.
ColumnLayout {
    id: section

    required property AppModel model
    property bool showsHoverState: false

    readonly property ToolStatus status: model.dev.docker
    readonly property dockerSectionForm form: DeveloperRules.docker(status.kind, status.failure, model.dev.dockerReclaimable,
                                                                     model.dev.dockerVolumesReclaimable)
    readonly property bool ready: form.ready
    readonly property bool pruning: model.cleanups.runningCleanups.indexOf("docker") >= 0

    visible: form.visible
    spacing: 10

    SectionHeader {
        objectName: "dockerHeader"
        title: qsTr("Unused Docker data")
        trailing: section.form.total
        Layout.fillWidth: true
    }

    StatusCard {
        objectName: "dockerStatus"
        visible: !section.ready
        text: section.form.text
        busy: section.form.busy
        Layout.fillWidth: true
    }

    Card {
        visible: section.ready
        Layout.fillWidth: true
        Repeater {
            model: ListedDockerRows { rows: section.status.rows }
            delegate: ColumnLayout {
                id: usage
                required property int index
                required property string type
                required property var count
                required property var active
                required property var size
                required property var reclaimable
                spacing: 0
                Layout.fillWidth: true
                RowDivider { visible: usage.index > 0; Layout.fillWidth: true }
                UsageRow {
                    model: section.model
                    type: parent.type
                    count: parent.count
                    active: parent.active
                    size: parent.size
                    reclaimable: parent.reclaimable
                    showsHoverState: section.showsHoverState
                }
            }
        }
    }

    RowLayout {
        visible: section.ready
        spacing: 12
        Layout.topMargin: 2
        Layout.fillWidth: true
        Text {
            text: qsTr("Removes stopped containers, unused images and build cache. Keeps volumes.")
            textFormat: Text.PlainText
            font: Theme.font(11.5)
            color: Theme.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Spinner {
            objectName: "pruneSpinner"
            visible: section.pruning
            running: section.pruning
        }
        PrimaryButton {
            verticalPadding: 9
            dimsWhenDisabled: false
            objectName: "dockerCleanUp"
            visible: !section.pruning
            text: qsTr("Clean up")
            enabled: section.form.canCleanUp
            opacity: enabled ? (down ? 0.8 : 1) : 0.4
            onClicked: section.model.cleanups.confirmDockerPrune()
        }
    }
}
