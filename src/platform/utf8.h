#pragma once

#include <cstddef>
#include <string_view>

namespace marrowfen::Platform::Utf8 {

// One step through UTF-8 text. Well-formed means the strict form: no overlong encodings, no
// surrogates, nothing above U+10FFFF.
struct Sequence {
    char32_t code = 0;   // the character; meaningless when not `valid`
    size_t length = 0;   // bytes taken: the character, or for an ill-formed one its maximal
                         // subpart (the bytes that could still have started a character), at least 1
    bool valid = false;
};

// The sequence starting at `text[at]`; `at` must be inside `text`.
Sequence next(std::string_view text, size_t at);

// The length of the well-formed character starting at `text[at]`, or 0 when none starts there.
inline size_t validLength(std::string_view text, size_t at) {
    const Sequence s = next(text, at);
    return s.valid ? s.length : 0;
}

bool isValid(std::string_view text);

}  // namespace marrowfen::Platform::Utf8
