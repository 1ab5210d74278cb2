#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quenby::Symbols {

// Every symbol a view draws goes by its Material Icons name ("settings", "folder",
// "chevron_right"; the names the model's catalogues carry in `symbol` too) and is drawn as that
// glyph of the font (Debian's fonts-material-design-icons-iconfont) in a token colour.
// QML's `Symbol` view shows glyph(name) as plain text in fontFamily().

// The glyph's code point in the symbol font; 0 for a name the table does not hold.
char32_t codepoint(QStringView name);

// The glyph as text in the symbol font; empty for a name the table does not hold, so a view
// shows nothing rather than a wrong picture.
QString glyph(QStringView name);


// Every name in the table, sorted.
QStringList names();

// The symbol font's family name, as the views set it.
QString fontFamily();

// Where the Debian package installs the font.
QString fontFile();

// Makes sure the application's font database holds the symbol font, adding fontFile() when
// fontconfig does not already list the family. Call on the GUI thread after the application
// object exists. False when the font is neither installed nor loadable.
bool ensureFontLoaded();

}  // namespace quenby::Symbols
