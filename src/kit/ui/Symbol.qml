import QtQuick
import QuenbyTheme
import QuenbyUI

// One symbol by name, drawn as a glyph of the symbol font in `color` at `size` points. A name
// the table does not hold draws nothing.
Text {
    property string name
    property real size: 13

    text: KitSymbols.glyph(name)
    textFormat: Text.PlainText
    font.family: KitSymbols.family
    font.pointSize: size * 0.75
    color: Theme.ink
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
