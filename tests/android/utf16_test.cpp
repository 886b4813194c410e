// The game's UTF-8 text as Java's UTF-16: good text unchanged, every byte of
// a broken sequence one replacement character, never a byte read past the end.
#include "android/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row pairs input bytes with the exact UTF-16 expected, so the number of U+FFFD units matters
// as much as their place: the cut-short E2 82 gives two and the overlong E0 80 AF gives three, one
// per byte and not one per sequence.
TEST(Utf16, GoodTextIsKeptAndEveryBrokenByteBecomesOneReplacement) {
    const struct {
        const char* what;
        // A std::string carries its own length, so the zero-byte row, built with an explicit 3,
        // keeps the "b" after the zero.
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "x==>1.5", u"x==>1.5"},
        {"empty", "", u""},
        {"a zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"past the last code point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut short at the end", "ok\xE2\x82", u"ok\uFFFD\uFFFD"},
        {"cut short before ascii", "\xC3z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"a byte no sequence starts with", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"latin-1 file name", "bg \xE9t\xE9.mp3", u"bg \uFFFDt\uFFFD.mp3"},
    };
    // EXPECT lets the later rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(native_game::utf16_of(c.utf8), c.utf16) << c.what;
}

}  // namespace
