/*
 * Composes the footer's last-scan line and its tool tip from a snapshot's root, date, file count
 * and duration.
 */
#include "app/presenters/footer_text.h"

#include <cmath>
#include <algorithm>

#include "app/presenters/relative_time.h"
#include "platform/platform.h"

namespace marrowfen::FooterText {

QString scopeWord(const QString& snapshotRoot) {
    return snapshotRoot == QString::fromStdString(Platform::wholeDiskRoot()) ? QStringLiteral("entire disk")
                                                                            : QStringLiteral("home folder");
}

QString lastScanLine(const QDateTime& snapshotDate, const QDateTime& now, const QString& snapshotRoot) {
    return QStringLiteral("Scanned ") + RelativeTime::string(snapshotDate, now) + QStringLiteral(" \u00B7 ") +
           scopeWord(snapshotRoot);
}

QString lastScanHelp(int64_t fileCount, double durationSeconds, const QLocale& locale) {
    qlonglong seconds = 0;
    // The comparison is false for not-a-number as well as for negative values, so both keep the 0
    // above, as does 0.9.
    if (durationSeconds >= 1) {
        constexpr double cap = 9.0e18;  // below the int64 limit, far beyond any scan
        // Capped before the cast, because converting a double outside the integer's range is
        // undefined behaviour; an infinite duration becomes the cap.
        seconds = static_cast<qlonglong>(std::trunc(std::min(durationSeconds, cap)));
    }
    return locale.toString(static_cast<qlonglong>(fileCount)) + QStringLiteral(" files, scanned in ") +
           locale.toString(seconds) + QStringLiteral(" s");
}

}  // namespace marrowfen::FooterText
