#pragma once

#include <QFont>
#include <QString>

namespace marrowfen {

// `text` laid out in at most `maxLines` lines of `width` pixels in `font`, cut in the middle
// when it does not fit, for a detail line such as a long path (Qt cannot middle-elide wrapped
// text). The result holds its lines joined by '\n'; show it as plain text with no wrapping of
// its own (`wrapMode: Text.NoWrap`, `textFormat: Text.PlainText`) in a Text whose font and
// width are the ones passed here, and call again when either changes.
//
// - Text that fits on one line comes back unchanged.
// - Otherwise lines are filled in turn, breaking after a '/', space or '-' when that keeps
//   at least 60% of the line, else between any two characters (never inside one).
// - When the text still does not fit, the last line is the rest cut in its middle with "…"
//   (U+2026), so the head of the text starts the first line and its tail ends the last.
// - Line breaks and other control characters in the text show as visibleName shows them
//   (app/presenters/visible_names.h): data must not add lines of its own.
// - A width of 0 or less (not laid out yet), or `maxLines` below 1, returns the cleaned text
//   unchanged.
//
// Measures with QFontMetricsF, so it needs a QGuiApplication; any thread.
QString middleTruncated(const QString& text, const QFont& font, double width, int maxLines = 2);

}  // namespace marrowfen
