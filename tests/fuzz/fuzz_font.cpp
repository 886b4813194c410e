// Any bytes either are refused as a font or give one that measures and draws
// lines sanely: sizes finite and never negative, a drawn line exactly as wide
// as its measure, every glyph's coverage filling its box. A hostile font costs
// neither a crash nor memory beyond a line's bitmap.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/font.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_font: %s\n", what);
    std::abort();
}

// Lines the game shows: letters, digits, punctuation, and one byte past ASCII.
constexpr std::string_view kLines[] = {"Patient 1", "37.5\xb0", "Well done!", "Wg|"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = engine::Font::from_bytes(std::vector<unsigned char>(data, data + size));
    if (!font) return 0;
    for (std::string_view line : kLines) {
        for (float height : {1.0f, 24.0f, 40.0f}) {
            const engine::Size s = font->measure(line, height);
            check(std::isfinite(s.width) && s.width >= 0,
                  "a line's width is negative or not finite");
            check(std::isfinite(s.height) && s.height > 0, "a line's height is not positive");
            check(std::isfinite(font->ascent(height)), "the ascent is not finite");
        }
        // Widths beyond a few screens are not drawn: a font may give any advance.
        const int height = 16;
        if (font->measure(line, height).width > 8192) continue;
        const engine::TextBitmap bitmap = font->render(line, height);
        check(bitmap.width ==
                  std::max(1, static_cast<int>(std::ceil(font->measure(line, height).width))),
              "a drawn line is not as wide as its measure");
        check(bitmap.height == height, "a drawn line is not as tall as asked");
        check(bitmap.coverage.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height,
              "a drawn line's coverage does not fill it");
    }
    for (char32_t ch : {U'A', U'g', U' ', U'\u00e9', U'\u4e2d'}) {
        const engine::Glyph g = font->glyph(ch, 32);
        check(g.width >= 0 && g.height >= 0, "a glyph has a negative size");
        check(g.coverage.size() == static_cast<std::size_t>(g.width) * g.height,
              "a glyph's coverage does not fill its box");
        check(std::isfinite(g.advance), "a glyph's advance is not finite");
    }
    return 0;
}
