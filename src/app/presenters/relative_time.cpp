/*
 * Puts ages and spans of time into words; string() handles the first minute itself and leaves the
 * rest to relativeDateText().
 */
#include "app/presenters/relative_time.h"

#include <cmath>

#include "app/model/relative_date.h"

namespace marrowfen::RelativeTime {

QString string(const QDateTime& date, const QDateTime& now) {
    if (date.msecsTo(now) < 60'000) return QStringLiteral("just now");
    return relativeDateText(date, now);
}

QString span(double seconds) {
    // Not-a-number fails both comparisons below and would otherwise be printed as a count of days.
    if (!std::isfinite(seconds)) return QStringLiteral("the last hour");
    const double hours = std::round(seconds / 3600);
    if (hours < 2) return QStringLiteral("the last hour");
    // 47.5 hours round to 48 and go on to the days, where 1.98 becomes 2, so "1 days" can't occur.
    if (hours <= 47) return QStringLiteral("the last %1 hours").arg(static_cast<int>(hours));
    // 'f' with no decimals writes any finite double's whole digits, however large.
    return QStringLiteral("the last %1 days").arg(QString::number(std::round(seconds / 86400), 'f', 0));
}

}  // namespace marrowfen::RelativeTime
