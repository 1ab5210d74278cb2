#pragma once

#include <QString>

namespace marrowfen::NoteMarkup {

// A confirmation's note is inline Markdown: the note's own code spans (`...`) and emphasis
// (*...*, **...**) render, and everything spliced into it from outside (a folder, a model or
// repository name, a path) must show as itself. These two put data into a note safely; the
// views render notes with noteRichText (presenters/note_text.h).

// `text` as literal note text: every character the note renderer would read as markup
// (\ ` * _ [ ] < > &) is backslash-escaped.
QString literal(const QString& text);

// `text` as one code span, fenced with one backtick more than the longest run of backticks
// inside it (and padded with a space where it starts or ends with one), so a backtick in a
// name cannot end the span early.
QString code(const QString& text);

}  // namespace marrowfen::NoteMarkup
