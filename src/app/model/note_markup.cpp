#include "app/model/note_markup.h"

#include <algorithm>

namespace marrowfen::NoteMarkup {

QString literal(const QString& text) {
    static const QString special = QStringLiteral("\\`*_[]<>&");
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString code(const QString& text) {
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(longest + 1, QLatin1Char('`'));
    // A span whose content starts or ends with a backtick needs a space between it and the fence;
    // the renderer drops one space on each side when both are there.
    const bool pad = text.startsWith(QLatin1Char('`')) || text.endsWith(QLatin1Char('`')) ||
                     (text.startsWith(QLatin1Char(' ')) && text.endsWith(QLatin1Char(' ')) && text.trimmed().size() > 0);
    const QString space = pad ? QStringLiteral(" ") : QString();
    return fence + space + text + space + fence;
}

}  // namespace marrowfen::NoteMarkup
