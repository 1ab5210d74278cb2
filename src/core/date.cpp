/*
 * Turns the system clock's Unix time into fractional seconds since the 2001 reference.
 */
#include "core/date.h"

#include <chrono>

namespace marrowfen {

Date Date::now() {
    using namespace std::chrono;
    const auto t = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return Date::fromUnix(t.count());
}

}  // namespace marrowfen
