#pragma once

#include <compare>

namespace marrowfen {

// A point in time, kept as seconds since 2001-01-01 00:00:00 UTC (the reference date of
// the snapshot format), so snapshot dates read and write back without rounding.
struct Date {
    static constexpr double kReferenceToUnix = 978307200.0;  // 2001-01-01 in Unix seconds

    double sinceReference = 0;

    static constexpr Date fromReference(double seconds) { return Date{seconds}; }
    static constexpr Date fromUnix(double seconds) { return Date{seconds - kReferenceToUnix}; }
    static Date now();

    constexpr double unix() const { return sinceReference + kReferenceToUnix; }
    // Seconds from `other` to this date (positive when this one is later).
    constexpr double since(Date other) const { return sinceReference - other.sinceReference; }
    constexpr Date adding(double seconds) const { return Date{sinceReference + seconds}; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace marrowfen
