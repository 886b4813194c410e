// An RGBA picture in memory (straight alpha, rows from the top) and its PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "manifest.h"

namespace make_assets {

/// Sets up stb's PNG writer for placeholders; call once, before any PNG is written.
void prepare_png_writing();

/// A width x height RGBA8 image, transparent until painted.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Sets the pixel (x, y), counted from the top left.
    void set(int x, int y, Colour c);
    /// Paints c over the pixel (x, y) with the given coverage (0 to 1), source-over.
    void blend(int x, int y, Colour c, double coverage);
    /// Mixes the colour of the pixel towards c by `amount`, keeping its alpha (text on a shape).
    void tint(int x, int y, Colour c, double amount);

    /// Writes the picture as a PNG; `opaque` drops the alpha channel. False on failure.
    bool write_png(const std::filesystem::path& file, bool opaque) const;

private:
    std::uint8_t* pixel(int x, int y) {
        return &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace make_assets
