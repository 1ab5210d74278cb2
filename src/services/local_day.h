#pragma once

#include <QString>

#include "core/date.h"

namespace marrowfen::services {

// The local calendar day of `date` as "yyyy-MM-dd" (Gregorian, ASCII digits, the current
// time zone). The feed's last days and the usage ping's day record use it.
QString localDay(Date date);

}  // namespace marrowfen::services
