#include "core/calendar.h"

namespace marrowfen {

Calendar Calendar::current() { return Calendar(std::nullopt); }
Calendar Calendar::fixedOffset(int secondsEastOfUTC) { return Calendar(secondsEastOfUTC); }
std::optional<Calendar::Day> Calendar::day(Date) const { return std::nullopt; }
std::optional<Date> Calendar::addingDays(Date, int) const { return std::nullopt; }

}  // namespace marrowfen
