#include "engine/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/assets.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

namespace {

std::uint64_t big_endian_32(const unsigned char* p) {
    return std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
}

// stb_truetype believes what a font file says: handed an empty or truncated
// file it reads past the end of the bytes. So the file must be long enough
// for its header and every table its directory lists must lie inside it.
bool font_is_whole(const std::vector<unsigned char>& bytes, int offset) {
    const size_t size = bytes.size();
    if (offset < 0 || size < static_cast<size_t>(offset) + 12) return false;
    const unsigned char* directory = bytes.data() + offset;
    const size_t tables = size_t{directory[4]} << 8 | directory[5];
    if ((size - static_cast<size_t>(offset) - 12) / 16 < tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = directory + 12 + i * 16;
        if (big_endian_32(record + 8) + big_endian_32(record + 12) > size) return false;
    }
    return true;
}

}  // namespace

Font::~Font() { delete face_; }

const Font* Font::find(const std::string& file) {
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    static unsigned generation = 0;
    // A font that was missing must be looked for again once the assets change
    // (a new root folder); callers keep no pointer across that.
    if (generation != Assets::cache_generation()) {
        fonts.clear();
        generation = Assets::cache_generation();
    }
    auto [slot, fresh] = fonts.try_emplace(file);
    if (!fresh) return slot->second.get();
    auto bytes = Assets::read(file);
    if (!bytes) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes = std::move(*bytes);
    // The offset lookup itself reads up to 16 bytes (a collection's first entry).
    const int offset =
        face->bytes.size() >= 16 ? stbtt_GetFontOffsetForIndex(face->bytes.data(), 0) : -1;
    if (!font_is_whole(face->bytes, offset) ||
        !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        Assets::report_missing(file, "not a readable TrueType font");
        return nullptr;
    }
    slot->second.reset(new Font(face.release()));
    return slot->second.get();
}

Size Font::measure(std::string_view text, float pixel_height) const {
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    int width = 0;
    for (unsigned char ch : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, ch, &advance, &bearing);
        width += advance;
    }
    return {width * scale, (ascent - descent) * scale};
}

float Font::ascent(float pixel_height) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    return ascent * stbtt_ScaleForPixelHeight(&face_->info, pixel_height);
}

namespace {

// One character at a pen position with a fractional part `shift`.
Glyph rasterise(const stbtt_fontinfo& info, int codepoint, float scale, float shift) {
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&info, codepoint, scale, scale, shift, 0, &x0, &y0, &x1,
                                        &y1);
    if (x1 <= x0 || y1 <= y0) return g;
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = y0;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    stbtt_MakeCodepointBitmapSubpixel(&info, g.coverage.data(), g.width, g.height, g.width, scale,
                                      scale, shift, 0, codepoint);
    return g;
}

}  // namespace

Glyph Font::glyph(char32_t codepoint, float pixel_height) const {
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixel_height);
    return rasterise(face_->info, static_cast<int>(codepoint), scale, 0);
}

TextBitmap Font::render(std::string_view text, int pixel_height) const {
    TextBitmap out;
    if (text.empty() || pixel_height <= 0) return out;
    const float height = static_cast<float>(pixel_height);
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, height);
    out.width = std::max(1, static_cast<int>(std::ceil(measure(text, height).width)));
    out.height = pixel_height;
    out.baseline = static_cast<int>(std::lround(ascent(height)));
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    float pen = 0;
    for (unsigned char ch : text) {
        const float whole = std::floor(pen);
        const Glyph g = rasterise(face_->info, ch, scale, pen - whole);
        const int ox = static_cast<int>(whole) + g.left, oy = out.baseline + g.top;
        // Overhangs past the measured line are clipped; touching glyphs add up.
        for (int y = std::max(0, -oy); y < g.height && oy + y < out.height; ++y) {
            for (int x = std::max(0, -ox); x < g.width && ox + x < out.width; ++x) {
                unsigned char& dst = out.coverage[static_cast<size_t>(oy + y) * out.width + ox + x];
                dst = static_cast<unsigned char>(
                    std::min(255, dst + g.coverage[static_cast<size_t>(y) * g.width + x]));
            }
        }
        pen += g.advance;
    }
    return out;
}

}  // namespace engine
