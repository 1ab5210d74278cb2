#pragma once

#include <QString>

namespace marrowfen {

// A file name or path as it shows on screen: every character that would break a line, hide
// part of the name or reorder it is replaced by something one can see. Copy the real path,
// never this.
//
// - C0 controls and DEL show as their pictures in the U+2400 block: a line feed as "␤"
//   (U+2424), a tab as "␉", a carriage return as "␍", NUL as "␀", DEL as "␡".
// - C1 controls (U+0080-U+009F), which have no pictures, the bidirectional controls
//   (U+202A-U+202E, U+2066-U+2069, U+200E, U+200F, U+061C) and the line and paragraph
//   separators (U+2028, U+2029) show as their code between single guillemets: "‹U+202E›".
// - Every other character stays as it is, so a name without these comes back unchanged and
//   a shown name shows the same again.
QString visibleName(const QString& text);

}  // namespace marrowfen
