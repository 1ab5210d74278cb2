import QtQuick
import QtQuick.Layouts
import QuenbyTheme
import QuenbyUI
import Marrowfen

// A card holding one short secondary text, shown in the place of an empty or unavailable
// list. Callers pass `text`; it wraps within the card's width and is shown as is.
Card {
    id: placeholder

    property string text

    Layout.fillWidth: true

    Text {
        objectName: "placeholderText"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        Layout.margins: 14
        text: placeholder.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(12.5)
        color: Theme.secondary
    }
}
