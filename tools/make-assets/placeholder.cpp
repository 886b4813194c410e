#include "placeholder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace make_assets {
namespace {

constexpr int kSamples = 4;        // per axis: 16 samples a pixel smooth the edges
constexpr double kMinLabelPx = 9;  // smaller text is not worth writing
constexpr double kMaxLabelPx = 26;
constexpr double kMaxBackgroundLabelPx = 36;

Colour mix(Colour a, Colour b, double t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Colour darker(Colour c) {
    return mix(c, Colour{0, 0, 0, c.a}, 0.28);
}

// Dark text on light colours, white on dark ones.
Colour text_colour(Colour fill) {
    const double luminance = (0.2126 * fill.r + 0.7152 * fill.g + 0.0722 * fill.b) / 255;
    return luminance > 0.55 ? Colour{38, 50, 56, 255} : Colour{255, 255, 255, 255};
}

std::string label_text(const std::string& file) {
    return file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
}

// The shape's box in canvas pixels (y down): the manifest area, or the whole image.
Rect shape_box(const ImageSpec& spec) {
    if (!spec.area) return {0, 0, double(spec.width), double(spec.height)};
    const Area& a = *spec.area;
    return {a.cx - a.w / 2, spec.height - a.cy - a.h / 2, a.w, a.h};
}

// Backgrounds: opaque, a little lighter at the top.
void paint_background(Canvas& canvas, Colour colour) {
    const Colour top = mix(colour, Colour{255, 255, 255, 255}, 0.35);
    for (int y = 0; y < canvas.height(); ++y) {
        Colour row = mix(top, colour, canvas.height() > 1 ? double(y) / (canvas.height() - 1) : 0);
        row.a = 255;
        for (int x = 0; x < canvas.width(); ++x) canvas.set(x, y, row);
    }
}

// Coverage of the pixel whose top left corner is (px, py) in box coordinates. A pixel whose
// four corners agree is taken as wholly in or out (no feature here is thinner than a pixel);
// only edge pixels are supersampled. Soft shapes are always supersampled.
double pixel_coverage(Shape shape, double px, double py, double w, double h) {
    if (shape != Shape::glow) {
        const double c = coverage(shape, px, py, w, h);
        if (c == coverage(shape, px + 1, py, w, h) && c == coverage(shape, px, py + 1, w, h) &&
            c == coverage(shape, px + 1, py + 1, w, h))
            return c;
    }
    double sum = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            sum += coverage(shape, px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples, w, h);
    return sum / (kSamples * kSamples);
}

// The shape in the box; a shape with an outline gets a darker rim, found as the part of
// the shape outside the same shape shrunk by the rim's width.
void paint_shape(Canvas& canvas, Shape shape, const Rect& box, Colour colour) {
    const double side = std::min(box.w, box.h);
    const double rim =
        has_outline(shape) && side >= 24 ? std::clamp(std::round(0.05 * side), 2.0, 6.0) : 0;
    const Colour rim_colour = darker(colour);
    const int x_first = std::max(0, int(std::floor(box.x)));
    const int y_first = std::max(0, int(std::floor(box.y)));
    const int x_last = std::min(canvas.width() - 1, int(std::ceil(box.x + box.w)));
    const int y_last = std::min(canvas.height() - 1, int(std::ceil(box.y + box.h)));
    for (int py = y_first; py <= y_last; ++py) {
        for (int px = x_first; px <= x_last; ++px) {
            const double x = px - box.x, y = py - box.y;
            const double outer = pixel_coverage(shape, x, y, box.w, box.h);
            if (outer <= 0) continue;
            Colour c = colour;
            if (rim > 0) {
                const double inner =
                    pixel_coverage(shape, x - rim, y - rim, box.w - 2 * rim, box.h - 2 * rim);
                c = mix(rim_colour, colour, std::min(inner / outer, 1.0));
            }
            canvas.blend(px, py, c, outer);
        }
    }
}

void paint_label(Canvas& canvas, const ImageSpec& spec, const Rect& box, const Font& font) {
    const std::optional<Rect> room = label_room(spec.shape, box.w, box.h);
    if (!room) return;
    const Rect where{box.x + room->x, box.y + room->y, room->w, room->h};
    const double max_px = spec.shape == Shape::full ? kMaxBackgroundLabelPx : kMaxLabelPx;
    if (const auto layout = font.fit(label_text(spec.file), where, kMinLabelPx, max_px))
        font.draw(canvas, *layout, where, text_colour(spec.colour));
}

}  // namespace

Canvas paint_placeholder(const ImageSpec& spec, const Font* font) {
    Canvas canvas(spec.width, spec.height);
    const Rect box = shape_box(spec);
    if (spec.shape == Shape::full)
        paint_background(canvas, spec.colour);
    else
        paint_shape(canvas, spec.shape, box, spec.colour);
    if (font) paint_label(canvas, spec, box, *font);
    return canvas;
}

}  // namespace make_assets
