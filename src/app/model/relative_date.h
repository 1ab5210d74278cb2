#pragma once

#include <QDateTime>
#include <QString>

namespace marrowfen {

// "3 months ago", "in 2 days", "1 hour ago": the largest calendar unit (years, months, weeks,
// days, hours, minutes, seconds) in which `date` and `now` differ, counted in local time, in
// English full units. "in 0 seconds" when they are the same instant.
QString relativeDateText(const QDateTime& date, const QDateTime& now);

}  // namespace marrowfen
