/*
 * Converts instants to calendar days and moves them by whole days, in the local time zone or at a
 * fixed offset from UTC. Both methods first reject instants that are not finite or too large, then
 * branch on `offset_`. The local branch leaves zone rules to the C library, while the fixed one is
 * plain arithmetic.
 */
#include "core/calendar.h"

#include <cmath>
#include <ctime>

namespace marrowfen {

namespace {

// Keeps time_t conversions and struct tm years well inside their ranges.
constexpr double kLimit = 1e12;

bool representable(double unixSeconds) { return std::isfinite(unixSeconds) && std::fabs(unixSeconds) < kLimit; }

}  // namespace

Calendar Calendar::current() { return Calendar(std::nullopt); }
Calendar Calendar::fixedOffset(int secondsEastOfUTC) { return Calendar(secondsEastOfUTC); }

std::optional<Calendar::Day> Calendar::day(Date date) const {
    const double unix = date.unix();
    if (!representable(unix)) return std::nullopt;
    // Floor and not truncation, so that half a second before 1970 becomes -1 and stays on 31
    // December.
    time_t t = static_cast<time_t>(std::floor(unix));
    std::tm parts{};
    if (offset_) {
        // Shifting the instant and then reading it as UTC yields the wall-clock date at that
        // offset.
        t += *offset_;
        if (!gmtime_r(&t, &parts)) return std::nullopt;
    } else if (!localtime_r(&t, &parts)) {
        return std::nullopt;
    }
    return Day{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::optional<Date> Calendar::addingDays(Date date, int days) const {
    const double unix = date.unix();
    if (!representable(unix)) return std::nullopt;
    if (offset_) return date.adding(static_cast<double>(days) * 86400.0);
    const double whole = std::floor(unix);
    const time_t t = static_cast<time_t>(whole);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) return std::nullopt;
    // The day may leave the month's range, because mktime normalises it: 31 January plus 1 is 32
    // January, which becomes 1 February.
    if (__builtin_add_overflow(parts.tm_mday, days, &parts.tm_mday)) return std::nullopt;
    parts.tm_isdst = -1;  // the same wall-clock time across a daylight-saving change
    parts.tm_wday = -1;
    const time_t moved = std::mktime(&parts);
    if (parts.tm_wday == -1) return std::nullopt;  // mktime failed (-1 is also a valid time)
    // mktime works in whole seconds, so the fraction cut off by floor is added back.
    return Date::fromUnix(static_cast<double>(moved) + (unix - whole));
}

}  // namespace marrowfen
