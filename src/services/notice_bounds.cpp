#include "services/notice_bounds.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace marrowfen::services::NoticeBounds {
namespace {

bool isMark(char32_t code) {
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace {

// withoutMarkPiles, stopping once `room` code units are out; `rest` says text was left over.
QString trimMarks(const QString& text, qsizetype room, bool* rest) {
    QString out;
    out.reserve(std::min(text.size(), room));
    int run = 0;
    qsizetype i = 0;
    while (i < text.size() && out.size() < room) {
        char32_t code = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isMark(code)) {
            if (++run <= marksPerBase) out.append(QStringView(text).sliced(i, width));
        } else {
            run = 0;
            out.append(QStringView(text).sliced(i, width));
        }
        i += width;
    }
    if (rest) *rest = i < text.size();
    return out;
}

}  // namespace

QString withoutMarkPiles(const QString& text) {
    return trimMarks(text, text.size(), nullptr);
}

namespace {

// `text` to at most `limit` characters; `continues` says the text went on past `text`, so it
// is cut even when `text` itself fits.
QString cutHead(const QString& text, qsizetype limit, bool continues) {
    if (text.size() <= limit && !continues) return text;  // a character is at least one code unit
    // Only the head is searched: finding boundaries costs by the length handed in.
    const qsizetype window = std::min(text.size(), (limit + 1) * 16);
    const bool whole = window == text.size() && !continues;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData(), window);
    qsizetype count = 0;
    qsizetype keep = 0;      // where the first `limit - 1` characters end
    qsizetype lastReal = 0;  // the last boundary that is one in the whole text
    for (qsizetype at = clusters.toNextBoundary(); at != -1; at = clusters.toNextBoundary()) {
        if (at == window && !whole) break;
        lastReal = at;
        if (++count == limit - 1) keep = at;
        if (count > limit) break;
    }
    if (whole && count <= limit) return text;
    if (count < limit - 1) keep = lastReal;  // characters longer than any sensible text
    while (keep > 0 && text[keep - 1].isSpace()) --keep;
    return text.first(keep) + QChar(0x2026);
}

// Marks trimmed, then cut. Only as much of the text is read as the cut can use, as the feed
// may send a quarter of a million code units and the card shows a few thousand.
QString bounded(const QString& text, qsizetype limit) {
    bool rest = false;
    const QString head = trimMarks(text, (limit + 1) * 16, &rest);
    return cutHead(head, limit, rest);
}

}  // namespace

QString cut(const QString& text, qsizetype limit) { return cutHead(text, limit, false); }

QString title(const QString& text) { return bounded(text, titleLimit); }
QString body(const QString& text) { return bounded(text, bodyLimit); }
QString linkTitle(const QString& text) { return bounded(text, titleLimit); }

double cardMaximumHeight(double pageHeight) {
    return std::max(0.0, pageHeight * heightShare);
}

double bodyViewportHeight(double bodyHeight, double available, double minimum) {
    const double body = std::max(0.0, bodyHeight);
    // Whole pixels, as the layout places them.
    return std::ceil(std::min(body, std::max(available, minimum)));
}

}  // namespace marrowfen::services::NoticeBounds
