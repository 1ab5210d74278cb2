#pragma once

#include <optional>

#include "core/date.h"

namespace marrowfen {

// Calendar days for retention rules. The current calendar follows the local time zone (TZ);
// a fixed-offset calendar makes tests independent of the machine's zone.
class Calendar {
public:
    struct Day {
        int year = 0;
        int month = 0;  // 1-12
        int day = 0;    // 1-31
        friend bool operator==(const Day&, const Day&) = default;
    };

    static Calendar current();
    static Calendar fixedOffset(int secondsEastOfUTC);

    // The calendar day on which `date` falls; nothing when the date is outside what the
    // calendar can represent.
    std::optional<Day> day(Date date) const;
    // The same wall-clock time `days` days later (earlier when negative); nothing when it
    // cannot be computed.
    std::optional<Date> addingDays(Date date, int days) const;

private:
    explicit Calendar(std::optional<int> offset) : offset_(offset) {}
    std::optional<int> offset_;  // nothing: local time zone
};

}  // namespace marrowfen
