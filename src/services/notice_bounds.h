#pragma once

#include <QString>

namespace marrowfen::services::NoticeBounds {

// What a feed message can make the notice card do is bounded before anything is laid out: the
// feed is someone else's text, and one long word or a pile of accents must not freeze, cover or
// widen the panel.
inline constexpr qsizetype titleLimit = 200;  // characters (grapheme clusters)
inline constexpr qsizetype bodyLimit = 2000;
inline constexpr int marksPerBase = 4;        // combining marks kept after one base character
inline constexpr double heightShare = 0.6;    // of the page the card lies over

// Drops combining marks beyond `marksPerBase` in a row, so stacked marks cannot pile up over
// whatever lies above the text.
QString withoutMarkPiles(const QString& text);

// `text` when it has at most `limit` characters; else its first `limit - 1` characters (cut at
// a character boundary, never inside a surrogate pair or a base with its marks) and "…".
QString cut(const QString& text, qsizetype limit);

// The card's texts: marks trimmed first, then cut to their limit.
QString title(const QString& text);
QString body(const QString& text);
QString linkTitle(const QString& text);

// The tallest the card may be over a page `pageHeight` high.
double cardMaximumHeight(double pageHeight);

// The height the body's scrolling viewport takes: all of `bodyHeight` when it fits in what the
// rest of the card leaves (`available`), else that much, and never less than `minimum` (one
// line) nor more than the body itself; in whole pixels, rounded up.
double bodyViewportHeight(double bodyHeight, double available, double minimum);

}  // namespace marrowfen::services::NoticeBounds
