#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace marrowfen::ScanProgressText {

// The progress title: "Scanning…" (one ellipsis character) while the share done is unknown,
// else "Scanning · 42%" with the share × 100 rounded down. A share that is not a number counts
// as unknown; one below 0 shows 0%. The model caps the share at 0.99, so this never says 100%.
QString title(std::optional<double> fraction);

// The time-left phrase for `seconds` left: "under a minute left" below 60 s (negative
// included), else minutes rounded to the nearest whole number, halves away from zero: "about
// 1 min left", "about 2 min left", ... (no hours: two hours are "about 120 min left").
// Not-a-number reads as under a minute; an infinite time never reaches here (see detail).
QString remaining(double seconds);

// The detail line: the files seen, as an integer with the locale's grouping, then " files"
// ("12,345 files" in en_US); when the model gives a finite time left, " · " and remaining().
// `files` is nothing before the first progress report, which reads as 0.
QString detail(std::optional<int64_t> files, std::optional<double> secondsLeft, const QLocale& locale = QLocale());

}  // namespace marrowfen::ScanProgressText
