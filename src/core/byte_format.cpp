/*
 * Formats a byte count as a number and a unit, using the symbols of the given locale. string()
 * scales the value by thousands, chooses the number of fraction digits and has roundDecimal round
 * the decimal text. The integer digits are then grouped and, last of all, translated into the
 * locale's digits. That order matters because rounding and grouping count one byte per digit. No
 * state is kept between calls.
 */
#include "core/byte_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace marrowfen::ByteFormat {

namespace {

constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};

// Rounds the shortest decimal text of `magnitude` to `fractionDigits` digits, halves to even
// (decimal rounding of the shortest form, as locale number formatters do), and drops a zero
// fraction. Returns integer digits and fraction digits.
std::pair<std::string, std::string> roundDecimal(double magnitude, int fractionDigits) {
    // Large enough for the shortest fixed form of any finite double: the largest has 309 digits,
    // and the smallest need a little over 320 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    if (r.ec != std::errc()) return {"0", ""};
    std::string text(buf, r.ptr);
    const auto dot = text.find('.');
    std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    // Integer and fraction digits are rounded as one string, so a carry crosses the decimal point
    // by itself. `keep` counts the digits that remain. For 1.25 at one digit, "125" keeps "12";
    // the rest is exactly half and 2 is even, so it gives 1.2. For 1.35 the 3 is odd and the
    // result is 1.4.
    std::string digits = intPart + fracPart;
    const size_t keep = intPart.size() + static_cast<size_t>(fractionDigits);
    if (digits.size() > keep) {
        const char first = digits[keep];
        const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
        const bool lastOdd = keep > 0 && ((digits[keep - 1] - '0') % 2 == 1);
        const bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
        digits.resize(keep);
        if (up) {
            // Adds one to the last kept digit and carries leftwards through nines. 9.96 at one
            // digit keeps "99", which becomes "00" and then "100" with the inserted 1. intPart has
            // to grow along with it, or the split below would give 1.00 instead of 10.0.
            size_t i = keep;
            while (i > 0) {
                --i;
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                    intPart.insert(intPart.begin(), '0');  // one more integer digit
                }
            }
        }
    } else {
        digits.append(keep - digits.size(), '0');
    }
    const size_t intLen = intPart.size();
    std::string intDigits = digits.substr(0, intLen);
    std::string fracDigits = digits.substr(intLen);
    while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.pop_back();
    const auto nz = intDigits.find_first_not_of('0');
    // An all-zero integer part still yields one "0", so the number never starts with the decimal
    // separator.
    intDigits = nz == std::string::npos ? "0" : intDigits.substr(nz);
    return {intDigits, fracDigits};
}

std::string group(const std::string& digits, const NumberLocale& locale) {
    if (locale.groupingSize <= 0 || locale.groupingSeparator.empty()) return digits;
    const auto size = static_cast<size_t>(locale.groupingSize);
    // With groups of three and a minimum of 2, "1000" is returned as it is and "10000" is grouped.
    // The max treats a minimum below 1 as 1.
    if (digits.size() < size + static_cast<size_t>(std::max(1, locale.minimumGroupingDigits))) return digits;
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: in "12345" three digits remain at index 2, so the separator goes
        // there and gives "12,345". The check on `i` prevents a leading separator.
        if (i > 0 && (n - i) % size == 0) out += locale.groupingSeparator;
        out.push_back(digits[i]);
    }
    return out;
}

// The ASCII digits of `text` in the locale's own digits (Arabic-Indic, Bengali, ...), UTF-8.
std::string localDigits(const std::string& text, char32_t zero) {
    if (zero == U'0') return text;
    std::string out;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            out.push_back(c);
            continue;
        }
        // The ten digits are consecutive code points, so adding the digit's value is enough. The
        // branches write it as one to four UTF-8 bytes: a 5 with zero digit U+0660 becomes U+0665,
        // the bytes D9 A5.
        const auto cp = static_cast<uint32_t>(zero) + static_cast<uint32_t>(c - '0');
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::string string(int64_t bytes, const NumberLocale& locale) {
    double value = static_cast<double>(bytes);
    int unit = 0;
    // The limit is 999.5 and not 1000 because larger values would round up to 1000 of the same
    // unit. 999,499 bytes give "999 KB", while 999,500 go one step further and give "1 MB". PB is
    // the last unit, so only there can a number reach four digits and be grouped.
    while (std::fabs(value) >= 999.5 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    // Taking the absolute value as a double also works for the lowest int64_t, whose negation
    // would overflow as an integer.
    const double magnitude = std::fabs(value);
    // From 99.95 on, one digit would round to 100.0, so the fraction is dropped there: 99,949
    // bytes give "99.9 KB" and 99,950 give "100 KB".
    const int fractionDigits = (unit > 0 && magnitude < 99.95) ? 1 : 0;
    auto [intDigits, fracDigits] = roundDecimal(magnitude, fractionDigits);

    std::string number;
    const bool isZero = intDigits == "0" && fracDigits.empty();
    if (value < 0 && !isZero) number += locale.minusSign;
    number += localDigits(group(intDigits, locale), locale.zeroDigit);  // group by digit, not by byte
    if (!fracDigits.empty()) number += locale.decimalSeparator + localDigits(fracDigits, locale.zeroDigit);
    return number + " " + kUnits[unit];
}

}  // namespace marrowfen::ByteFormat
