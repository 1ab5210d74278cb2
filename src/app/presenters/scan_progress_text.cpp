/*
 * Words the progress of a scan: title() gives the percentage, and detail() joins the file count
 * with the phrase from remaining().
 */
#include "app/presenters/scan_progress_text.h"

#include <algorithm>
#include <cmath>

namespace marrowfen::ScanProgressText {

QString title(std::optional<double> fraction) {
    if (!fraction || std::isnan(*fraction)) return QStringLiteral("Scanning\u2026");
    // Rounding down keeps 0.999 at 99%. The clamp also keeps the later cast to int in range, even
    // for an infinite share.
    const double percent = std::floor(std::clamp(*fraction, 0.0, 1.0) * 100);
    return QStringLiteral("Scanning \u00B7 ") + QString::number(static_cast<int>(percent)) + QLatin1Char('%');
}

QString remaining(double seconds) {
    // The negated comparison also catches not-a-number, which `seconds < 60` would let through.
    if (!(seconds >= 60)) return QStringLiteral("under a minute left");
    // 89 seconds round to 1 minute and 90 to 2, so the singular case needs an exact 1.
    const double minutes = std::round(seconds / 60);
    if (minutes == 1) return QStringLiteral("about 1 min left");
    // 'f' with no decimals writes any finite double's whole digits.
    return QStringLiteral("about ") + QString::number(minutes, 'f', 0) + QStringLiteral(" min left");
}

QString detail(std::optional<int64_t> files, std::optional<double> secondsLeft, const QLocale& locale) {
    QString out = locale.toString(static_cast<qlonglong>(files.value_or(0))) + QStringLiteral(" files");
    if (secondsLeft && std::isfinite(*secondsLeft)) out += QStringLiteral(" \u00B7 ") + remaining(*secondsLeft);
    return out;
}

}  // namespace marrowfen::ScanProgressText
