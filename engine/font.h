// The engine's fonts: a TrueType file measured for labels and rasterised into
// glyphs for whatever draws them. A font is sized by its full line height
// (ascent to descent), the way labels give their size; one character of text
// is one byte, so every front end lays a label out the same way it is measured.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine {

/// One character rasterised: 8-bit coverage, rows top to bottom, and where it
/// sits against the pen (a point on the baseline, y down from there).
struct Glyph {
    int width = 0, height = 0;
    /// From the pen to the bitmap's top left corner, in pixels (y down).
    int left = 0, top = 0;
    /// How far the pen moves on after this character, in pixels.
    float advance = 0;
    std::vector<unsigned char> coverage;
};

/// A line of text rasterised as one bitmap, `height` pixels tall with the
/// baseline `baseline` pixels from its top.
struct TextBitmap {
    int width = 0, height = 0;
    int baseline = 0;
    std::vector<unsigned char> coverage;
};

class Font {
public:
    /// The font of an asset file, loaded once until the asset caches are cleared;
    /// null (reported once) when it is missing or not a readable TrueType font.
    static const Font* find(const std::string& file);

    /// The size of a line of text at a line height of `pixel_height` units.
    Size measure(std::string_view text, float pixel_height) const;
    /// The distance from the top of a line to its baseline at that line height.
    float ascent(float pixel_height) const;
    /// One character at a line height of `pixel_height` pixels.
    Glyph glyph(char32_t codepoint, float pixel_height) const;
    /// A whole line at a line height of `pixel_height` pixels, as wide as
    /// measure() says (rounded up); empty for no text.
    TextBitmap render(std::string_view text, int pixel_height) const;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Face;
    explicit Font(Face* face) : face_(face) {}
    Face* face_;
};

}  // namespace engine
