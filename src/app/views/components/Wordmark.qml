import QtQuick
import QtQuick.Layouts
import QuenbyTheme

// The logo mark beside the product name, as the main page's top bar shows it.
RowLayout {
    spacing: 7

    LogoMark {
        Layout.preferredWidth: 17
        Layout.preferredHeight: 17
        ink: Theme.ink
        ceiling: Theme.lavenderInk
    }

    Text {
        text: qsTr("Marrowfen")
        textFormat: Text.PlainText
        font: Theme.font(15, Font.DemiBold)
        color: Theme.ink
    }
}
