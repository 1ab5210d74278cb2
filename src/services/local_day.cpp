/*
 * Formats a moment as its calendar day in the local time zone, with digits independent of the
 * user's locale.
 */
#include "services/local_day.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace marrowfen::services {

QString localDay(Date date) {
    // Rounding down also holds before 1970: -0.0005 seconds becomes -1 ms, not 0.
    const auto ms = static_cast<qint64>(std::floor(date.unix() * 1000.0));
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
    return QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"));
}

}  // namespace marrowfen::services
