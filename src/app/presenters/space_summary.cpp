/*
 * Turns a volume reading, a level and a threshold in gigabytes into the texts and bar shares of
 * the space summary. spaceSummary formats the free bytes, has splitFigure part the number from its
 * unit, and places the tick with thresholdBytes. The level comes from outside and alone decides
 * the warning and, through levelToken, the colour; it is not compared with the threshold here. No
 * state is kept between calls.
 */
#include "app/presenters/space_summary.h"

#include <QStringList>

#include <algorithm>
#include <limits>

#include "app/model/locale_format.h"
#include "core/saturating.h"

namespace marrowfen {

QString levelToken(SpaceLevel level) {
    switch (level) {
    case SpaceLevel::low: return QStringLiteral("warning");
    case SpaceLevel::critical: return QStringLiteral("critical");
    case SpaceLevel::ok: break;
    }
    return QStringLiteral("ink");
}

FigureSplit splitFigure(const QString& byteText) {
    const QStringList pieces = byteText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Empty or all-space text leaves no pieces, and front() needs at least one.
    if (pieces.isEmpty()) return {};
    return {pieces.front(), pieces.mid(1).join(QString())};
}

int64_t thresholdBytes(int64_t gigabytes) {
    int64_t out;
    // The multiplier is positive, so on overflow the sign of `gigabytes` tells which limit was
    // passed.
    if (__builtin_mul_overflow(gigabytes, int64_t{1'000'000'000}, &out))
        return gigabytes < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
}

SpaceSummary spaceSummary(const VolumeStatus& volume, SpaceLevel level, int64_t warningThresholdGB,
                          const QLocale& locale) {
    SpaceSummary out;
    const FigureSplit figure = splitFigure(formatBytes(volume.free, locale));
    out.number = figure.number;
    out.unitLine = figure.unit + QStringLiteral(" free");
    out.capacity = QStringLiteral("of ") + formatBytes(volume.total, locale);

    if (volume.total >= 1) {
        // More free than total counts as nothing used; 125 free of 500 gives 375 used, a share of
        // 0.75.
        const int64_t used = std::max<int64_t>(detail::saturatingSub(volume.total, volume.free), 0);
        out.usedFraction = static_cast<double>(used) / static_cast<double>(volume.total);
    }
    // A 20 GB threshold on a 500 GB volume puts the tick at 1 − 0.04 = 0.96.
    out.tickFraction = 1.0 - static_cast<double>(thresholdBytes(warningThresholdGB)) /
                                 static_cast<double>(std::max<int64_t>(volume.total, 1));
    const QString gigabytes = QString::number(warningThresholdGB);
    out.tickHelp = QStringLiteral("Warning below ") + gigabytes + QStringLiteral(" GB free");

    out.showsWarning = level != SpaceLevel::ok;
    if (level == SpaceLevel::critical)
        out.warningText = QStringLiteral("Your disk is almost full. Free up space soon.");
    else if (level == SpaceLevel::low)
        out.warningText = QStringLiteral("You're below your ") + gigabytes +
                          QStringLiteral(" GB warning level. Here's where the space went.");
    out.token = levelToken(level);
    return out;
}

}  // namespace marrowfen
