// The game's text is UTF-8; Java's strings are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace native_game {

/// `text` in UTF-16; every byte of a broken sequence (cut short, overlong, a
/// surrogate, past U+10FFFF, a stray continuation byte) becomes U+FFFD.
std::u16string utf16_of(std::string_view text);

}  // namespace native_game
