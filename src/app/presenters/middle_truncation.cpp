#include "app/presenters/middle_truncation.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <vector>

#include "app/presenters/visible_names.h"

namespace marrowfen {

namespace {

// Positions between grapheme clusters, 0 and size included.
std::vector<qsizetype> graphemeBoundaries(const QString& text) {
    std::vector<qsizetype> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) out.push_back(p);
    if (out.back() != text.size()) out.push_back(text.size());
    return out;
}

// The length of the longest head of `text` that fits in `width`, at a grapheme boundary; at
// least one grapheme, so every line makes progress.
qsizetype fittingHead(const QString& text, const QFontMetricsF& metrics, double width) {
    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    size_t lo = 1, hi = bounds.size() - 1;  // bounds[lo] always taken
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(bounds[mid])) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    const qsizetype hard = bounds[lo];
    // A softer break after a separator, if it keeps most of the line.
    for (qsizetype i = hard; i > 0; --i) {
        const QChar c = text.at(i - 1);
        if (c == QLatin1Char('/') || c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            if (metrics.horizontalAdvance(text.left(i)) >= 0.6 * width) return i;
            break;
        }
    }
    return hard;
}

}  // namespace

QString middleTruncated(const QString& text, const QFont& font, double width, int maxLines) {
    const QString clean = visibleName(text);
    if (width <= 0 || maxLines < 1) return clean;
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(clean) <= width) return clean;

    QStringList lines;
    QString rest = clean;
    while (lines.size() < maxLines - 1 && metrics.horizontalAdvance(rest) > width) {
        const qsizetype head = fittingHead(rest, metrics, width);
        lines << rest.left(head);
        rest = rest.mid(head);
    }
    lines << (metrics.horizontalAdvance(rest) <= width ? rest : metrics.elidedText(rest, Qt::ElideMiddle, width));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace marrowfen
