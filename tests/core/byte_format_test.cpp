/*
 * Checks the text made from byte counts, first with English symbols across rounding and range
 * limits, then with other separators, signs and digits.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/byte_format.h"

using namespace marrowfen;

TEST(ByteFormat, EnglishTable) {
    // The pairs around a limit matter: 999,499 rounds to 999 KB, while 999,500 would round to
    // 1,000 KB and so moves on to 1 MB. INT64_MIN has no positive counterpart in int64_t, so plain
    // negation can't drop its sign.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1500, "1.5 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},
        {99949999, "99.9 MB"},
        {99950000, "100 MB"},
        {20000000000, "20 GB"},
        {-1500, "-1.5 KB"},
        {INT64_MAX, "9,223 PB"},
        {INT64_MIN, "-9,223 PB"},
        {1250, "1.2 KB"},  // halves to even
        {1350, "1.4 KB"},
        {1234567, "1.2 MB"},
        {999999999999999999, "1,000 PB"},
        {-999, "-999 bytes"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteFormat::string(bytes, NumberLocale::enUS()), text) << bytes;
}

TEST(ByteFormat, LocaleSymbols) {
    NumberLocale german{",", ".", "-", 3};
    EXPECT_EQ(ByteFormat::string(1500, german), "1,5 KB");
    EXPECT_EQ(ByteFormat::string(INT64_MAX, german), "9.223 PB");
    NumberLocale french{",", "\u202f", "\u2212", 3};
    EXPECT_EQ(ByteFormat::string(-1500, french), "\u22121,5 KB");
    NumberLocale ungrouped{".", "", "-", 0};
    EXPECT_EQ(ByteFormat::string(INT64_MAX, ungrouped), "9223 PB");
    NumberLocale arabic{"\u066b", "\u066c", "\u061c-", 3, U'\u0660'};
    EXPECT_EQ(ByteFormat::string(1500, arabic), "\u0661\u066b\u0665 KB");
    EXPECT_EQ(ByteFormat::string(INT64_MAX, arabic), "\u0669\u066c\u0662\u0662\u0663 PB");
    // Same separators and group size as the German case; the final 2 is what leaves the four
    // digits of 9223 ungrouped.
    NumberLocale spanish{",", ".", "-", 3, U'0', 2};
    EXPECT_EQ(ByteFormat::string(INT64_MAX, spanish), "9223 PB");
    EXPECT_EQ(ByteFormat::string(1500, spanish), "1,5 KB");
}
