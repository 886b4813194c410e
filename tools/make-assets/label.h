// File names written on the placeholders, in one TrueType font.
#pragma once

#include <stb_truetype.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "shapes.h"

namespace make_assets {

/// A text laid out to fit a box: its lines and the pixel height of the font.
struct LabelLayout {
    std::vector<std::string> lines;
    double pixel_height = 0;
};

/// A TrueType font loaded from a file.
class Font {
public:
    /// Loads the font; nothing when the file is missing or not a font.
    static std::optional<Font> load(const std::filesystem::path& file);

    // The font info points into bytes_, whose buffer a move keeps and a copy would not.
    Font(Font&&) = default;
    Font& operator=(Font&&) = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The largest layout of `text` (on up to three lines, broken after '_', '-', ' ' or '.')
    /// that fits `room` with a font of min_px to max_px; nothing if even min_px does not fit.
    std::optional<LabelLayout> fit(std::string_view text, const Rect& room, double min_px,
                                   double max_px) const;

    /// Writes the layout centred in `room` (canvas pixels), tinting what is under it.
    void draw(Canvas& canvas, const LabelLayout& layout, const Rect& room, Colour colour) const;

private:
    Font() = default;
    double width_at_1px(std::string_view text) const;
    double line_height_at_1px() const;

    std::vector<unsigned char> bytes_;
    stbtt_fontinfo info_{};
};

}  // namespace make_assets
