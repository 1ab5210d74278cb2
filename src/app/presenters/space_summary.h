#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

#include "app/model/space_level.h"
#include "core/volume_status.h"

namespace marrowfen {

// The name of the Theme token that inks a free-space level: "ink" when all is well, "warning"
// when low, "critical" when almost full. The summary's figure, bar fill and warning icon all
// take it; QML reads `Theme[token]`.
QString levelToken(SpaceLevel level);

// A byte text from formatBytes split for the large figure: `number` is the text before the
// first ASCII space, `unit` every later piece joined with nothing between ("45.2 GB" gives
// "45.2" and "GB"). Only U+0020 splits, so a locale's non-breaking group separator stays in
// the number. Empty text gives two empty parts.
struct FigureSplit {
    QString number;
    QString unit;
};
FigureSplit splitFigure(const QString& byteText);

// `gigabytes` × 1,000,000,000 in 64 bits, saturating at the int64 limits instead of
// overflowing (a stored threshold can be any number).
int64_t thresholdBytes(int64_t gigabytes);

// Everything the space summary shows for a volume reading; the view shows nothing without
// one. `level` is the model's (the model decides it), `warningThresholdGB` the preference.
struct SpaceSummary {
    QString number;    // the large figure, verbatim: "45.2"
    QString unitLine;  // "GB free"
    QString capacity;  // "of 494 GB"
    // Share of the bar that is used: (total − free) / total, never below 0, 0 when total < 1.
    // The usage bar clamps it to 0...1 itself.
    double usedFraction = 0;
    // Where the threshold tick stands, as a share of the bar's width from its leading edge:
    // 1 − threshold bytes / max(total, 1). Not clamped: a threshold above the capacity gives a
    // negative share, drawn left of the bar.
    double tickFraction = 0;
    QString tickHelp;   // "Warning below 20 GB free", over the whole bar
    bool showsWarning = false;  // the warning box, while the level is not ok
    QString warningText;        // its message; empty at level ok
    QString token;              // levelToken(level)

    // The 2-pixel tick's x offset for a bar `barWidth` wide: centred on the threshold point.
    double tickX(double barWidth) const { return tickFraction * barWidth - 1; }
};

SpaceSummary spaceSummary(const VolumeStatus& volume, SpaceLevel level, int64_t warningThresholdGB,
                          const QLocale& locale = QLocale());

}  // namespace marrowfen
