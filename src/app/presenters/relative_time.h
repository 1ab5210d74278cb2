#pragma once

#include <QDateTime>
#include <QString>

namespace marrowfen::RelativeTime {

// A past moment relative to `now`, for item rows, worktree rows and the footer's last-scan
// line: "just now" while less than 60 seconds have passed (a moment after `now` included),
// else the largest whole calendar unit that separates them in local time, in full English
// units ("1 minute ago", "2 hours ago", "3 days ago", "1 week ago", "4 months ago"). Callers
// pass the current time as `now`.
QString string(const QDateTime& date, const QDateTime& now);

// A span of time for the baseline picker, `seconds` long: "the last hour" below 1.5 hours
// (zero, negative and non-finite spans too), "the last N hours" up to 47 hours, then "the last N
// days"; hours and days rounded to the nearest whole number, halves away from zero. Numbers are
// plain digits, never grouped.
QString span(double seconds);

}  // namespace marrowfen::RelativeTime
