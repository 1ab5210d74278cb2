import QtQuick
import QuenbyTheme
import Marrowfen

// One symbol by name ("gearshape", "folder"), drawn as a glyph of the symbol font in `color`
// at `size` points. A name the table does not hold draws nothing.
Text {
    property string name
    property real size: 13

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.family
    font.pointSize: size * 0.75
    color: Theme.ink
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
