/*
 * Swaps characters that are unseen, break lines or reorder text for visible ones, in one pass over
 * the UTF-16 units that runs only when a first scan finds such a character.
 */
#include "app/presenters/visible_names.h"

#include <algorithm>

namespace marrowfen {

namespace {

bool showsAsCode(char16_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029;
}

}  // namespace

QString visibleName(const QString& text) {
    // Every character replaced is a single UTF-16 unit, so surrogate pairs pass untouched.
    const auto needs = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || showsAsCode(c.unicode()); };
    if (std::none_of(text.begin(), text.end(), needs)) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // The line feed is tested before the other controls because the sum in the next branch
        // would turn it into U+240A instead of U+2424.
        if (c == u'\n')
            out += QChar(0x2424);
        else if (c < 0x20)
            out += QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            out += QChar(0x2421);
        else if (showsAsCode(c))
            out += QStringLiteral("\u2039U+%1\u203A").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

}  // namespace marrowfen
