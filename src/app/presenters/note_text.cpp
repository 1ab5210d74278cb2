/*
 * Converts inline Markdown to HTML in two passes. tokenize() walks the note once and splits it
 * into text, code and delimiter tokens, marking whether each delimiter may open or close. render()
 * then pairs the delimiters and writes the tags, calling itself for what lies between a pair. Note
 * content reaches the output only through escaped().
 */
#include "app/presenters/note_text.h"

#include <vector>

namespace marrowfen {

namespace {

// A delimiter also keeps its own characters in `value`, so that it can be printed as text when it
// finds no partner.
struct Token {
    enum Kind { text, code, delimiter } kind = text;
    QString value;       // text: literal characters; code: the span's content
    QChar mark;          // delimiter: '*' or '_'
    qsizetype count = 0; // delimiter: length of the run
    bool canOpen = false;
    bool canClose = false;
};

bool isAsciiPunctuation(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

// Extends a preceding text token instead of adding another, so a plain word becomes one token
// although tokenize() feeds it character by character.
void appendText(std::vector<Token>& tokens, const QString& text) {
    if (!tokens.empty() && tokens.back().kind == Token::text)
        tokens.back().value += text;
    else
        tokens.push_back({Token::text, text, {}, 0, false, false});
}

qsizetype runLength(const QString& s, qsizetype at, QChar c) {
    qsizetype end = at;
    while (end < s.size() && s.at(end) == c) ++end;
    return end - at;
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        // "\*" becomes the text "*" and can no longer act as a delimiter. A backslash before
        // anything else, or at the end of the note, falls through and stays a literal backslash.
        if (c == QLatin1Char('\\') && i + 1 < s.size() && isAsciiPunctuation(s.at(i + 1))) {
            appendText(tokens, QString(s.at(i + 1)));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('`')) {
            const qsizetype n = runLength(s, i, c);
            // The span closes at the next run of exactly n backticks.
            qsizetype j = i + n;
            qsizetype close = -1;
            // Runs of another length are skipped whole and belong to the content: in "``a`b``" the
            // single backtick at index 3 is passed over and the span closes at index 5.
            while (j < s.size()) {
                if (s.at(j) == QLatin1Char('`')) {
                    const qsizetype m = runLength(s, j, s.at(j));
                    if (m == n) {
                        close = j;
                        break;
                    }
                    j += m;
                } else {
                    ++j;
                }
            }
            // Without a closing run only the opening backticks become text. Scanning resumes right
            // behind them, so emphasis later in the note still works.
            if (close < 0) {
                appendText(tokens, s.mid(i, n));
                i += n;
                continue;
            }
            QString content = s.mid(i + n, close - i - n);
            content.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // One space comes off each side, which lets content begin or end with a backtick: "``
            // `a` ``" gives "`a`". Content made only of spaces is left alone.
            if (content.size() >= 2 && content.startsWith(QLatin1Char(' ')) && content.endsWith(QLatin1Char(' ')) &&
                !content.trimmed().isEmpty())
                content = content.mid(1, content.size() - 2);
            tokens.push_back({Token::code, content, {}, 0, false, false});
            i = close + n;
            continue;
        }
        if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
            const qsizetype n = runLength(s, i, c);
            // The ends of the note count as spaces, so a run at the start can't close and one at
            // the end can't open.
            const QChar before = i > 0 ? s.at(i - 1) : QChar(u' ');
            const QChar after = i + n < s.size() ? s.at(i + n) : QChar(u' ');
            bool open = !after.isSpace();
            bool close = !before.isSpace();
            if (c == QLatin1Char('_')) {  // never inside a word
                open = open && !before.isLetterOrNumber();
                close = close && !after.isLetterOrNumber();
            }
            // Runs of three or more are plain text, as is a run that can neither open nor close,
            // such as a "*" between spaces.
            if ((n == 1 || n == 2) && (open || close))
                tokens.push_back({Token::delimiter, s.mid(i, n), c, n, open, close});
            else
                appendText(tokens, s.mid(i, n));
            i += n;
            continue;
        }
        appendText(tokens, QString(c));
        ++i;
    }
    return tokens;
}

// HTML escaping has to come first, or the inserted line break tags would be escaped too.
QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

// Renders the tokens from `from` up to but not including `to`.
QString render(const std::vector<Token>& tokens, size_t from, size_t to) {
    QString out;
    for (size_t i = from; i < to; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::text) {
            out += escaped(t.value);
        } else if (t.kind == Token::code) {
            out += QStringLiteral("<code>") + escaped(t.value) + QStringLiteral("</code>");
        } else {
            size_t closer = to;
            // The nearest closer with the same mark and the same run length wins, so "*" never
            // pairs with "**". At least one token must lie between the two.
            if (t.canOpen)
                for (size_t j = i + 1; j < to; ++j)
                    if (tokens[j].kind == Token::delimiter && tokens[j].mark == t.mark && tokens[j].count == t.count &&
                        tokens[j].canClose && j > i + 1) {
                        closer = j;
                        break;
                    }
            if (closer == to) {
                out += escaped(t.value);
                continue;
            }
            const QString tag = t.count == 2 ? QStringLiteral("b") : QStringLiteral("i");
            // The inner call ends at the closer, so pairs can't overlap: in "*a _b* c_" the first
            // underscore finds no partner inside the italics, and both underscores show as
            // themselves.
            out += QLatin1Char('<') + tag + QLatin1Char('>') + render(tokens, i + 1, closer) + QStringLiteral("</") + tag +
                   QLatin1Char('>');
            // The loop's increment then steps past the closer, which is already used up.
            i = closer;
        }
    }
    return out;
}

}  // namespace

QString noteRichText(const QString& note) {
    const std::vector<Token> tokens = tokenize(note);
    // pre-wrap keeps runs of spaces in names as they are, and still wraps.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + render(tokens, 0, tokens.size()) +
           QStringLiteral("</span>");
}

}  // namespace marrowfen
