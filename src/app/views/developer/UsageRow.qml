pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// One line of Docker's disk usage; the "Local Volumes" row offers "Remove" on hover, and to
// the keyboard whenever the button has the focus (it stays in the focus chain while hidden).
Item {
    id: row

    required property AppModel model
    required property string type
    required property var count
    required property var active
    required property var size
    required property var reclaimable
    property bool showsHoverState: false

    readonly property bool hovered: hover.hovered || showsHoverState || removeVolumes.activeFocus
    readonly property dockerUsageForm form: DeveloperRules.usage(type, size, active, count, reclaimable)
    readonly property bool removable: form.removable
    readonly property bool removing: model.cleanups.runningCleanups.indexOf("docker-volumes") >= 0
    readonly property bool overlay: DeveloperRules.usageOverlay(removable, hovered, removing)
    readonly property color fill: removable && hovered ? Theme.hover : Theme.card

    Layout.fillWidth: true
    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 20

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        color: row.removable && row.hovered ? Theme.hover : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Symbol {
            name: row.form.symbol
            size: 14
            color: Theme.secondary
            Layout.preferredWidth: 20
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                text: row.form.label
                textFormat: Text.PlainText
                font: Theme.font(13, Font.Medium)
                color: Theme.ink
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                text: row.form.subtitle
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: Theme.secondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Text {
            text: row.form.amount
            textFormat: Text.PlainText
            font: Theme.font(12.5, Font.Medium)
            color: {
                switch (row.form.tone) {
                case DeveloperRules.Warning: return AppTheme.warning
                case DeveloperRules.Tertiary: return Theme.tertiary
                default: return Theme.ink
                }
            }
            horizontalAlignment: Text.AlignRight
            opacity: row.overlay ? 0 : 1
            Layout.minimumWidth: 62
            Layout.leftMargin: -6
        }
    }

    Item {
        // Transparent rather than hidden when not shown, so Tab still reaches the button.
        visible: row.removable || row.removing
        opacity: row.overlay ? 1 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: overlayRow.implicitWidth + 34

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(row.fill.r, row.fill.g, row.fill.b, 0) }
                GradientStop { position: 0.25; color: row.fill }
            }
        }
        RowLayout {
            id: overlayRow
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 10
            spacing: 2
            Spinner {
                objectName: "volumesSpinner"
                visible: row.removing
                running: row.removing
                diameter: 26
                scale: 0.7
            }
            SecondaryButton {
                id: removeVolumes
                compact: true
                dimsWhenDisabled: false
                objectName: "removeVolumes"
                visible: !row.removing
                text: qsTr("Remove")
                Accessible.name: qsTr("Remove unused volumes")
                onClicked: row.model.cleanups.confirmDockerVolumesPrune()
            }
        }
    }
}
