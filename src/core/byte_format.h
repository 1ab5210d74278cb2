#pragma once

#include <cstdint>
#include <string>

namespace marrowfen {

// The number symbols of a locale. The app fills this from the current locale; the core
// carries no locale data of its own, so tests pass the symbols in.
struct NumberLocale {
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";
    std::string minusSign = "-";
    int groupingSize = 3;  // 0: no grouping
    char32_t zeroDigit = U'0';       // the locale's digits are the ten code points from here
    int minimumGroupingDigits = 1;   // 2: a four-digit number stays ungrouped ("1000" in Spanish)

    static NumberLocale enUS() { return {}; }
};

namespace ByteFormat {

// The one formatter for byte amounts shown anywhere: decimal units "bytes" .. "PB", one
// fraction digit for KB and above while the magnitude is below 99.95, halves to even.
std::string string(int64_t bytes, const NumberLocale& locale);

}  // namespace ByteFormat
}  // namespace marrowfen
