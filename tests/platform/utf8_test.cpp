/*
 * Checks UTF-8 decoding at its limits through tables of byte strings: first whether a whole text
 * is valid, then what a single step from position 0 returns. Both tables reject surrogates and
 * sequences that are cut short.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace Utf8 = marrowfen::Platform::Utf8;

// The overlong rows all spell "/" (U+002F) in more bytes than it needs. The boundary rows sit
// right at the edge: ED 9F BF is U+D7FF, the last before the surrogates, and F4 8F BF BF is
// U+10FFFF.
TEST(Utf8, StrictFormOnlyIsValid) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"plain ASCII", "Downloads", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"highest character", "\xF4\x8F\xBF\xBF", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"a NUL is a character", std::string("a\0b", 3), true},
        {"lone continuation byte", "a\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte past F4", "\xF5\x80\x80\x80", false},
        {"cut off at the end", "ab\xE2\x82", false},
        {"Latin-1 name", "caf\xE9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8::isValid(c.text), c.valid) << c.name;
}

// A bad sequence is as long as its part that could still have become valid. E2 82 before "z" gives
// 2, leaving the "z" for the next step; after ED the byte A0 is not allowed, so only the lead
// counts.
TEST(Utf8, IllFormedSequenceTakesItsMaximalSubpart) {
    const struct {
        const char* name;
        std::string text;
        size_t length;
        bool valid;
        char32_t code;
    } cases[] = {
        {"ASCII", "z", 1, true, U'z'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, true, U'\U0001F600'},
        {"cut by a plain byte", "\xE2\x82z", 2, false, 0},
        {"cut by the end", "\xF0\x9F\x98", 3, false, 0},
        {"surrogate: the lead alone", "\xED\xA0\x80", 1, false, 0},
        {"never a lead", "\xFF\x80", 1, false, 0},
    };
    for (const auto& c : cases) {
        const Utf8::Sequence s = Utf8::next(c.text, 0);
        EXPECT_EQ(s.length, c.length) << c.name;
        EXPECT_EQ(s.valid, c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(s.code, c.code) << c.name;
        }
        EXPECT_EQ(Utf8::validLength(c.text, 0), c.valid ? c.length : 0) << c.name;
    }
}
