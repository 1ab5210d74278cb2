#pragma once

#include <QString>

namespace marrowfen {

// A confirmation's note (inline Markdown, see app/model/note_markup.h) as rich text for a QML
// Text with `textFormat: Text.RichText`. What renders: code spans (`...`, or a longer fence
// when the code holds backticks) as <code>, *emphasis* and _emphasis_ as <i>, **strong** and
// __strong__ as <b>, backslash escapes of ASCII punctuation, and line breaks. Everything
// else is text: <, >, & and quotes are HTML-escaped, so no tag, entity or link in the note or in
// the data spliced into it ever reaches the rich-text engine; runs of spaces are kept.
// Emphasis follows Markdown's flanking rules in short: an opener is followed by a non-space,
// a closer follows a non-space, and an underscore inside a word is a plain underscore
// ("node_modules"). A delimiter without its partner shows as itself.
QString noteRichText(const QString& note);

}  // namespace marrowfen
