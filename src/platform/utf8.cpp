#include "platform/utf8.h"

namespace marrowfen::Platform::Utf8 {

Sequence next(std::string_view text, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = s[at];
    if (lead < 0x80) return {lead, 1, true};
    size_t follow = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {0, 1, false};
    }
    size_t length = 1;
    for (size_t k = 0; k < follow; ++k) {
        const size_t i = at + length;
        // The byte that breaks the sequence starts the next one.
        if (i >= text.size() || s[i] < low || s[i] > high) return {0, length, false};
        code = (code << 6) | (s[i] & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {code, length, true};
}

bool isValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;  // the common case, without the call
            continue;
        }
        const Sequence s = next(text, i);
        if (!s.valid) return false;
        i += s.length;
    }
    return true;
}

}  // namespace marrowfen::Platform::Utf8
