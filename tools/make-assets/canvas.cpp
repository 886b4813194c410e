#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace make_assets {
namespace {

std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

void prepare_png_writing() {
    // The Sub filter turns the flat runs of a placeholder into runs of zeros, which is what
    // the run-length deflate (deflate.h) packs; trying all five filters per row costs more.
    // It is a global of stb's, so it is set here once rather than by each (threaded) write.
    stbi_write_force_png_filter = 1;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<std::size_t>(width) * height * 4, 0) {}

void Canvas::set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Canvas::blend(int x, int y, Colour c, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    std::uint8_t* p = pixel(x, y);
    const double src_a = c.a / 255.0 * std::min(coverage, 1.0);
    const double dst_a = p[3] / 255.0;
    const double out_a = src_a + dst_a * (1 - src_a);
    if (out_a <= 0) return;
    const std::uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        p[i] = to_byte((src[i] * src_a + p[i] * dst_a * (1 - src_a)) / out_a);
    p[3] = to_byte(out_a * 255);
}

void Canvas::tint(int x, int y, Colour c, double amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
    std::uint8_t* p = pixel(x, y);
    amount = std::min(amount, 1.0);
    const std::uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = to_byte(p[i] + (src[i] - p[i]) * amount);
}

bool Canvas::write_png(const std::filesystem::path& file, bool opaque) const {
    const std::string name = file.string();
    if (!opaque)
        return stbi_write_png(name.c_str(), width_, height_, 4, rgba_.data(), width_ * 4) != 0;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i)
        std::copy_n(&rgba_[i * 4], 3, &rgb[i * 3]);
    return stbi_write_png(name.c_str(), width_, height_, 3, rgb.data(), width_ * 3) != 0;
}

}  // namespace make_assets
