import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// The settings page: a fixed header with Back over a scrolling column of cards. Every
// preference is written at once; the login switch, the usage answer and the update service
// are the page's outside services (the usage answer comes in as `usageAllowed` and goes out as
// `usageAnswered`). Each showing starts the page's own state afresh.
Item {
    id: settings

    property AppModel model
    readonly property Preferences prefs: model ? model.prefs : null
    readonly property Updates updates: model ? model.updates : null
    // The stored usage answer, from whoever runs the usage service.
    property bool usageAllowed: false
    // Whether the build names a usage endpoint and key; without, there is no switch.
    property bool usageOffered: false
    signal usageAnswered(bool allowed)
    // The usage answer as read when the page came on screen; the switch writes it.
    property bool shareUsage: usageAllowed

    LoginSwitch { id: login }

    function appear() {
        login.refresh(true)
        shareUsage = usageAllowed
        column.contentY = 0
    }

    Connections {
        target: settings.model ? settings.model.navigation : null
        function onShowingSettingsChanged() {
            if (settings.model.navigation.showingSettings) settings.appear()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: 6
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 12
            IconButton {
                size: 26
                symbolSize: 12
                objectName: "backButton"
                symbol: "chevron_left"
                help: qsTr("Back")
                Layout.leftMargin: -6
                onClicked: settings.model.navigation.slideSettings(false)
            }
            Text {
                text: qsTr("Settings")
                textFormat: Text.PlainText
                font: Theme.display(24)
                color: Theme.ink
            }
            Item { Layout.fillWidth: true }
        }

        RowDivider { Layout.fillWidth: true }

        Flickable {
            id: column
            objectName: "settingsColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: cards.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: cards
                x: 20
                y: 18
                width: column.width - 40
                spacing: 10

                SectionLabel { prominent: true; title: qsTr("Warning") }
                Card {
                    Layout.fillWidth: true
                    SettingsRow {
                        title: "Warn me below"
                        SettingsPicker {
                            objectName: "thresholdPicker"
                            entries: SettingsRules.thresholds
                            selected: settings.prefs ? SettingsRules.thresholdIndex(settings.prefs.warningThresholdGB) : -1
                            onPicked: value => settings.prefs.warningThresholdGB = value
                        }
                    }
                    RowDivider { Layout.fillWidth: true }
                    SettingsRow {
                        title: "Notifications"
                        SecondaryButton {
                            compact: true
                            dimsWhenDisabled: false
                            objectName: "sendTestButton"
                            visible: settings.model && settings.model.space.notificationsAllowed
                            text: qsTr("Send test")
                            onClicked: settings.model.space.sendTestNotification()
                        }
                        SecondaryButton {
                            compact: true
                            dimsWhenDisabled: false
                            objectName: "openNotificationSettings"
                            visible: settings.model && !settings.model.space.notificationsAllowed
                                     && NotificationSettings.available
                            text: qsTr("Turned off \u00B7 Open Settings")
                            onClicked: NotificationSettings.open()
                        }
                        Text {
                            objectName: "notificationsOff"
                            visible: settings.model && !settings.model.space.notificationsAllowed
                                     && !NotificationSettings.available
                            text: qsTr("Turned off")
                            textFormat: Text.PlainText
                            font: Theme.font(12, Font.Medium)
                            color: Theme.secondary
                        }
                    }
                }
                Footnote { text: SettingsRules.warningFootnote }

                SectionLabel { prominent: true; title: qsTr("Background scan"); Layout.topMargin: 14 }
                Card {
                    Layout.fillWidth: true
                    SettingsRow {
                        title: "Scan"
                        SettingsPicker {
                            objectName: "scopePicker"
                            entries: SettingsRules.scopes
                            selected: settings.prefs ? SettingsRules.scopeIndex(settings.prefs.scope) : -1
                            onPicked: value => settings.prefs.scope = value
                        }
                    }
                    RowDivider { Layout.fillWidth: true }
                    SettingsRow {
                        title: "How often"
                        SettingsPicker {
                            objectName: "intervalPicker"
                            entries: SettingsRules.intervals
                            selected: settings.prefs ? SettingsRules.intervalIndex(settings.prefs.scanIntervalHours) : -1
                            onPicked: value => settings.prefs.scanIntervalHours = value
                        }
                    }
                }
                Footnote { text: SettingsRules.scanFootnote }

                SectionLabel { prominent: true; title: qsTr("General"); Layout.topMargin: 14 }
                Card {
                    objectName: "generalCard"
                    Layout.fillWidth: true
                    SettingsRow {
                        title: "Show Marrowfen in"
                        SegmentedPicker {
                            objectName: "presencePicker"
                            entries: SettingsRules.presences
                            selected: settings.prefs ? SettingsRules.presenceIndex(settings.prefs.presence) : -1
                            onPicked: value => settings.prefs.presence = value
                        }
                    }
                    RowDivider {
                        Layout.fillWidth: true
                    }
                    SettingsRow {
                        id: freeSpaceRow
                        objectName: "freeSpaceRow"
                        visible: settings.prefs ? SettingsRules.showsFreeSpaceRow(settings.prefs.presence) : false
                        title: SettingsRules.freeSpaceTitle
                        SettingsSwitch {
                            objectName: "freeSpaceSwitch"
                            checked: settings.prefs ? settings.prefs.showFreeSpaceInMenuBar : false
                            onToggled: {
                                settings.prefs.showFreeSpaceInMenuBar = checked
                                checked = Qt.binding(() => settings.prefs.showFreeSpaceInMenuBar)
                            }
                        }
                    }
                    RowDivider {
                        objectName: "freeSpaceDivider"
                        visible: freeSpaceRow.visible
                        Layout.fillWidth: true
                    }
                    SettingsRow {
                        title: "Open at login"
                        SettingsSwitch {
                            objectName: "loginSwitch"
                            checked: login.enabled
                            onToggled: {
                                login.setWanted(checked)
                                checked = Qt.binding(() => login.enabled)
                            }
                        }
                    }
                    RowDivider {
                        visible: usageRow.visible
                        Layout.fillWidth: true
                    }
                    SettingsRow {
                        id: usageRow
                        objectName: "usageRow"
                        visible: SettingsRules.showsUsageRow(settings.usageOffered)
                        title: "Share anonymous usage"
                        SettingsSwitch {
                            objectName: "usageSwitch"
                            checked: settings.shareUsage
                            onToggled: {
                                settings.shareUsage = checked
                                settings.usageAnswered(checked)
                                checked = Qt.binding(() => settings.shareUsage)
                            }
                        }
                    }
                }
                Footnote {
                    visible: usageRow.visible
                    text: SettingsRules.usageFootnote
                }
                Footnote {
                    objectName: "loginFailure"
                    visible: login.error.length > 0
                    text: login.error
                    color: Theme.critical
                }

                SectionLabel {
                    prominent: true
                    objectName: "updatesLabel"
                    visible: settings.updates !== null
                    title: qsTr("Updates")
                    Layout.topMargin: 14
                }
                Card {
                    objectName: "updatesCard"
                    visible: settings.updates !== null
                    Layout.fillWidth: true
                    // The version row only: the service checks, the package manager installs.
                    SettingsRow {
                        title: SettingsRules.versionTitle(settings.updates ? settings.updates.version : "")
                        SecondaryButton {
                            compact: true
                            dimsWhenDisabled: false
                            objectName: "checkNowButton"
                            text: qsTr("Check now")
                            enabled: settings.updates ? settings.updates.canCheck : false
                            onClicked: settings.updates.checkNow()
                        }
                    }
                }

                RowLayout {
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                    Text {
                        text: qsTr("Marrowfen")
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.tertiary
                    }
                    Item { Layout.fillWidth: true }
                    SecondaryButton {
                        compact: true
                        dimsWhenDisabled: false
                        objectName: "quitButton"
                        text: qsTr("Quit Marrowfen")
                        onClicked: Qt.quit()
                    }
                }
            }
        }
    }
}
