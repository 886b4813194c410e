/*
 * Loads a TrueType font through stb_truetype, chooses how to break a name into lines for a box,
 * and rasterises the result onto a canvas. Fitting measures each way of cutting the text at a font
 * height of 1 pixel and scales the numbers, so nothing is rasterised until a layout is drawn.
 * Drawing should get the same box as fitting did, because it centres the lines without checking
 * that they fit. Both treat each byte as one code point and add the same advances and kerning, so
 * measured and drawn widths agree.
 */
#include "label.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace make_assets {
namespace {

bool breaks_after(char c) {
    return c == '_' || c == '-' || c == ' ' || c == '.';
}

// Every way to cut `text` into one, two or three lines at its break points.
std::vector<std::vector<std::string>> splits(std::string_view text) {
    std::vector<std::size_t> cuts;
    // Starting at 1 and stopping before the end keeps every line non-empty. "btn_play" has one
    // cut, at 4, giving "btn_" and "play"; a trailing '_' makes no cut.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (breaks_after(text[i - 1])) cuts.push_back(i);
    // The uncut text comes first, so there is at least one candidate. Three cuts give 1 + 3 + 3 =
    // 7 candidates.
    std::vector<std::vector<std::string>> out{{std::string(text)}};
    for (std::size_t a = 0; a < cuts.size(); ++a) {
        out.push_back({std::string(text.substr(0, cuts[a])), std::string(text.substr(cuts[a]))});
        for (std::size_t b = a + 1; b < cuts.size(); ++b)
            out.push_back({std::string(text.substr(0, cuts[a])),
                           std::string(text.substr(cuts[a], cuts[b] - cuts[a])),
                           std::string(text.substr(cuts[b]))});
    }
    return out;
}

}  // namespace

std::optional<Font> Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Font font;
    font.bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The bytes must be complete before the font is initialised, as info_ keeps this pointer. An
    // empty file is rejected before stb reads anything.
    const unsigned char* data = font.bytes_.data();
    if (font.bytes_.empty() ||
        !stbtt_InitFont(&font.info_, data, stbtt_GetFontOffsetForIndex(data, 0)))
        return std::nullopt;
    return font;
}

// Widths grow linearly with the font height, so callers multiply: 5.5 here means 110 pixels at a
// height of 20.
double Font::width_at_1px(std::string_view text) const {
    const double scale = stbtt_ScaleForPixelHeight(&info_, 1.0f);
    double width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Without the cast, bytes above 127 would become negative code points where char is
        // signed.
        stbtt_GetCodepointHMetrics(&info_, static_cast<unsigned char>(text[i]), &advance, &bearing);
        width += advance;
        if (i + 1 < text.size())
            width += stbtt_GetCodepointKernAdvance(&info_, static_cast<unsigned char>(text[i]),
                                                   static_cast<unsigned char>(text[i + 1]));
    }
    return width * scale;
}

double Font::line_height_at_1px() const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    // descent is negative below the baseline, so subtracting it adds its depth. The font's line
    // gap is left out, here and in draw().
    return (ascent - descent) * stbtt_ScaleForPixelHeight(&info_, 1.0f);
}

std::optional<LabelLayout> Font::fit(std::string_view text, const Rect& room, double min_px,
                                     double max_px) const {
    std::optional<LabelLayout> best;
    for (std::vector<std::string>& lines : splits(text)) {
        double widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, width_at_1px(line));
        const double tall = line_height_at_1px() * static_cast<double>(lines.size());
        // The tightest of three limits. With max_px 26, a 100 x 30 room and two lines, widest 5
        // and tall 2, it is min(26, 20, 15) = 15.
        const double px = std::min({max_px, room.w / widest, room.h / tall});
        // Fewer lines win a tie: they were tried first.
        if (px >= min_px && (!best || px > best->pixel_height + 0.25))
            best = LabelLayout{std::move(lines), px};
    }
    return best;
}

void Font::draw(Canvas& canvas, const LabelLayout& layout, const Rect& room, Colour colour) const {
    const float scale = stbtt_ScaleForPixelHeight(&info_, static_cast<float>(layout.pixel_height));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    const double line_height = (ascent - descent) * scale;
    const double block = line_height * static_cast<double>(layout.lines.size());
    // Centres the block, then goes down by the ascent to the first baseline. In a 40-pixel room
    // two 15-pixel lines leave 5 pixels above and below.
    double baseline = room.y + (room.h - block) / 2 + ascent * scale;

    std::vector<unsigned char> glyph;
    for (const std::string& line : layout.lines) {
        double x = room.x + (room.w - width_at_1px(line) * layout.pixel_height) / 2;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int c = static_cast<unsigned char>(line[i]);
            // The fraction of x goes to the rasteriser and the whole part to `left`, so letter
            // spacing is not rounded to pixels.
            const float shift = static_cast<float>(x - std::floor(x));
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBoxSubpixel(&info_, c, scale, scale, shift, 0, &x0, &y0, &x1,
                                                &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is painted, but x still advances below.
            if (gw > 0 && gh > 0) {
                glyph.assign(static_cast<std::size_t>(gw) * gh, 0);
                stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale, scale,
                                                  shift, 0, c);
                const int left = static_cast<int>(std::floor(x)) + x0;
                // y0 is measured from the baseline with y down, so it is usually negative.
                const int top = static_cast<int>(std::lround(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx)
                        canvas.tint(left + gx, top + gy, colour,
                                    glyph[static_cast<std::size_t>(gy) * gw + gx] / 255.0);
            }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
            x += advance * scale;
            if (i + 1 < line.size())
                x += scale * stbtt_GetCodepointKernAdvance(&info_, c,
                                                           static_cast<unsigned char>(line[i + 1]));
        }
        baseline += line_height;
    }
}

}  // namespace make_assets
