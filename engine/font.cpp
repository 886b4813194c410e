#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/assets.h"

namespace engine {

// The face keeps the bytes it was opened on: FreeType reads them in place.
struct Font::Face {
    std::vector<unsigned char> bytes;
    FT_Face face = nullptr;
    // The line from the horizontal header, in font units: labels are sized by it.
    int ascent = 0, descent = 0;
    // Each byte's advance in font units, unhinted, as the font's metrics give it.
    std::array<int, 256> advances{};

    ~Face() {
        if (face) FT_Done_Face(face);
    }
    float scale(float pixel_height) const {
        return pixel_height / static_cast<float>(ascent - descent);
    }
};

namespace {

// One FreeType instance for the whole program, made on first use.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

// Sets the face to draw at `scale` pixels a font unit, shifted right by
// `shift` pixels; false when FreeType refuses the size.
bool set_scale(FT_Face face, float scale, float shift) {
    const double ppem = static_cast<double>(scale) * face->units_per_EM;
    if (!(ppem > 0) || ppem > 4096) return false;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72) != 0)
        return false;
    FT_Vector delta{static_cast<FT_Pos>(std::lround(shift * 64)), 0};
    FT_Set_Transform(face, nullptr, &delta);
    return true;
}

std::uint64_t big_endian_32(const unsigned char* p) {
    return std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
}

// FreeType drops from its directory any table that reaches past the end of the
// file, and reads most tables only when a glyph needs them, so a cut-off file
// would measure but not draw. Every table the first font of the file lists
// must lie inside it.
bool tables_are_whole(const std::vector<unsigned char>& bytes) {
    const size_t size = bytes.size();
    std::uint64_t offset = 0;
    if (size >= 16 && std::memcmp(bytes.data(), "ttcf", 4) == 0) offset = big_endian_32(&bytes[12]);
    if (size < offset + 12) return false;
    const unsigned char* directory = bytes.data() + offset;
    const size_t tables = size_t{directory[4]} << 8 | directory[5];
    if ((size - offset - 12) / 16 < tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = directory + 12 + i * 16;
        if (big_endian_32(record + 8) + big_endian_32(record + 12) > size) return false;
    }
    return true;
}

}  // namespace

Font::~Font() {
    delete face_;
}

std::unique_ptr<Font> Font::from_bytes(std::vector<unsigned char> bytes) {
    FT_Library lib = library();
    if (!lib || bytes.empty()) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    if (FT_New_Memory_Face(lib, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                           &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    FT_Face f = face->face;
    // A font the game can use is an outline font with a Unicode character map
    // of its own. When every map in the file is broken, FreeType makes one up
    // from the glyphs' names, which has no format; such a file is broken.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 ||
        FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0 || FT_Get_CMap_Format(f->charmap) < 0) {
        return nullptr;
    }
    if (FT_IS_SFNT(f) && !tables_are_whole(face->bytes)) return nullptr;
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA))) {
        face->ascent = hhea->Ascender;
        face->descent = hhea->Descender;
    } else {
        face->ascent = f->ascender;
        face->descent = f->descender;
    }
    if (face->ascent - face->descent <= 0) return nullptr;
    for (int ch = 0; ch < 256; ++ch) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(f, FT_Get_Char_Index(f, static_cast<FT_ULong>(ch)), FT_LOAD_NO_SCALE,
                           &advance) != 0) {
            return nullptr;
        }
        face->advances[static_cast<size_t>(ch)] = static_cast<int>(advance);
    }
    return std::unique_ptr<Font>(new Font(face.release()));
}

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
    slot->second = from_bytes(std::move(*bytes));
    if (!slot->second) Assets::report_missing(file, "not a readable font");
    return slot->second.get();
}

Size Font::measure(std::string_view text, float pixel_height) const {
    const float scale = face_->scale(pixel_height);
    int width = 0;
    for (unsigned char ch : text) width += face_->advances[ch];
    return {width * scale, (face_->ascent - face_->descent) * scale};
}

float Font::ascent(float pixel_height) const {
    return face_->ascent * face_->scale(pixel_height);
}

namespace {

// One character at a pen position with a fractional part `shift`, its advance
// the unhinted one measure() adds up.
Glyph rasterise(FT_Face f, const std::array<int, 256>& advances, char32_t codepoint, float scale,
                float shift) {
    Glyph g;
    const FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(codepoint));
    if (codepoint < 256) {
        g.advance = advances[codepoint] * scale;
    } else {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(f, index, FT_LOAD_NO_SCALE, &advance) == 0) g.advance = advance * scale;
    }
    if (!set_scale(f, scale, shift) ||
        FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return g;
    }
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return g;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.left = f->glyph->bitmap_left;
    g.top = -f->glyph->bitmap_top;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + g.width,
                  g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    return g;
}

}  // namespace

Glyph Font::glyph(char32_t codepoint, float pixel_height) const {
    return rasterise(face_->face, face_->advances, codepoint, face_->scale(pixel_height), 0);
}

TextBitmap Font::render(std::string_view text, int pixel_height) const {
    TextBitmap out;
    if (text.empty() || pixel_height <= 0) return out;
    const float height = static_cast<float>(pixel_height);
    const float scale = face_->scale(height);
    out.width = std::max(1, static_cast<int>(std::ceil(measure(text, height).width)));
    out.height = pixel_height;
    out.baseline = static_cast<int>(std::lround(ascent(height)));
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    float pen = 0;
    for (unsigned char ch : text) {
        const float whole = std::floor(pen);
        const Glyph g = rasterise(face_->face, face_->advances, ch, scale, pen - whole);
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
