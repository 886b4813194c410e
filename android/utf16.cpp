/*
 * Converts UTF-8 to UTF-16 one sequence at a time: decode_utf8() validates and measures a
 * sequence, and utf16_of() writes one unit, a surrogate pair, or U+FFFD for a byte it cannot use.
 */
#include "android/utf16.h"

#include <cstddef>

namespace native_game {
namespace {

// The length of the UTF-8 sequence at `at` with its code point, or 0 when
// the sequence is broken.
size_t decode_utf8(std::string_view text, size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead >> 5) == 0x6) {
        length = 2, least = 0x80, code = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
        length = 3, least = 0x800, code = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
        length = 4, least = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next >> 6) != 0x2) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point for each length rules out overlong forms: C0 80 decodes to 0, below
    // 0x80, and is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::u16string utf16_of(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const size_t length = decode_utf8(text, at, code);
        if (length == 0) {
            out += u'\uFFFD';
            // Moving on by one byte lets a valid sequence right after a broken one still be read.
            ++at;
            continue;
        }
        at += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

}  // namespace native_game
