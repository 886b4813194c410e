/*
 * Decides by plain geometry how much of a shape covers a point, and where a label fits on it.
 * Points are given relative to the shape's box, w x h, with the origin at the top left and y down.
 * The painter samples coverage() several times per edge pixel for smooth edges, and again in a
 * smaller box to find the rim. Nothing here keeps changing state, so the worker threads can call
 * it at the same time.
 */
#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace make_assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x, y;
};

// Scales the ellipse to a unit circle, edge included. The radii must not be zero, as they are
// divisors.
bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double u = (x - cx) / rx;
    const double v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
}

// A rectangle centred on (cx, cy) with half sizes (hx, hy) and corners rounded by r.
bool in_rounded_rect(double x, double y, double cx, double cy, double hx, double hy, double r) {
    // abs() folds the four corners into one. With half sizes 50 and 20 and r = 10, an offset of
    // (48, 18) gives q = (8, 8), and 128 > 100 puts it outside the corner arc.
    const double dx = std::abs(x - cx);
    const double dy = std::abs(y - cy);
    if (dx > hx || dy > hy) return false;
    // A radius larger than a half size is cut down to it, which gives fully round ends.
    r = std::min({r, hx, hy});
    const double qx = std::max(dx - (hx - r), 0.0);
    const double qy = std::max(dy - (hy - r), 0.0);
    return qx * qx + qy * qy <= r * r;
}

double distance_to_segment(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    // The nearest point of the segment, as a fraction from a to b. For a = (0, 0), b = (10, 0), p
    // = (13, 4) the raw 1.3 is clamped to 1, so the distance is 5. A segment of no length is
    // treated as the point a.
    const double t =
        len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// Even-odd rule: a ray towards greater x flips `inside` at each edge it crosses. j trails i and
// starts at the last vertex, which closes the outline.
bool in_polygon(Point p, const Point* v, std::size_t n) {
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        // Comparing with > on both ends counts a vertex shared by two edges once when the outline
        // passes through it, and skips level edges, so the division below is never by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside;
}

bool in_star(double x, double y, double w, double h) {
    // The smaller side sets the size, so the star keeps its proportions in a long box. In a 100 x
    // 100 box the radii are 50 and 22.5, and the first point is at (50, 0).
    const double outer = std::min(w, h) / 2;
    const double inner = outer * 0.45;
    std::array<Point, 10> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + static_cast<double>(i) * kPi / 5;  // first point straight up
        v[i] = {w / 2 + r * std::cos(a), h / 2 + r * std::sin(a)};
    }
    return in_polygon({x, y}, v.data(), v.size());
}

// The classic curve (u² + v² − 1)³ = u² v³, which spans u in ±1.14 and v in −1 to 1.23.
bool in_heart(double x, double y, double w, double h) {
    const double u = (x - w / 2) / (w / 2) * 1.14;
    // Flips y, as the curve has v upwards: y = 0 maps to 1.23 and y = h to -1, so the heart fills
    // the box height.
    const double v = -(y - h / 2) / (h / 2) * 1.115 + 0.115;
    const double a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
}

// Both ellipses are centred on the top edge, and coverage() cuts off their upper halves. In a 100
// x 50 box the band runs from y = 25 to 50 in the middle and each tip is 12 wide.
bool in_crescent(double x, double y, double w, double h) {
    return in_ellipse(x, y, w / 2, 0, w / 2, h) && !in_ellipse(x, y, w / 2, 0, w * 0.38, h * 0.5);
}

bool in_dashes(double x, double y, double w, double h) {
    const bool upright = h >= w;
    const double along = upright ? y : x;
    const double across = upright ? x : y;
    const double length = upright ? h : w;
    const double width = upright ? w : h;
    // Seven periods along the longer side, each filled from 20% to 80%. A length of 70 gives
    // dashes at 2 to 8, 12 to 18 and so on, with a gap at both ends.
    const double period = length / 7;
    const double local = std::fmod(along, period);
    return local >= period * 0.2 && local <= period * 0.8 &&
           std::abs(across - width / 2) <= width * 0.3;
}

bool in_dots(double x, double y, double w, double h) {
    if (!in_ellipse(x, y, w / 2, h / 2, w / 2, h / 2)) return false;
    const double cell = std::max(8.0, std::min(w, h) / 4);
    const double row = std::floor(y / cell);
    // Odd rows move by half a cell. In a 100 x 100 box the cells are 25, so centres lie at x =
    // 12.5, 37.5 in row 0 and at 25, 50 in row 1.
    const double shift = std::fmod(row, 2.0) == 0 ? 0 : cell / 2;
    const double cx = (std::floor((x - shift) / cell) + 0.5) * cell + shift;
    const double cy = (row + 0.5) * cell;
    // The radius is under half a cell, so no dot reaches into a neighbouring cell and testing one
    // centre is enough.
    return std::hypot(x - cx, y - cy) <= cell * 0.32;
}

// The knob (the tool's working end) sits in the top corner on the `right` side.
bool in_stick(double x, double y, double w, double h, bool right) {
    // Mirrors the point instead of the shape, so the rest handles only the right-hand case.
    if (!right) x = w - x;
    const double thickness = std::min(44.0, 0.35 * std::min(w, h));
    const double knob = 0.75 * thickness;
    // The ends are inset by their own radii to keep the round caps inside the box. For 100 x 200
    // the thickness is 35, the knob radius 26.25 and the stick runs from (17.5, 182.5) to (73.75,
    // 26.25).
    const Point from{thickness / 2, h - thickness / 2};
    const Point to{w - knob, knob};
    return distance_to_segment({x, y}, from, to) <= thickness / 2 ||
           std::hypot(x - to.x, y - to.y) <= knob;
}

// Head and shoulders: the head's size follows the width, so bodies of one width but
// different heights keep the same head, placed a fixed way from the top.
struct FigureParts {
    double head_r, head_cy, torso_top;
};

FigureParts figure_parts(double w, double h) {
    const double r = 0.28 * w;
    // The torso starts at 1.7 radii, above the bottom of the head at 2, so the two overlap without
    // a gap. For 100 x 200, r is 28, the head ends at 66 and the torso starts at 57.6.
    return {r, 0.05 * h + r, 0.05 * h + 1.7 * r};
}

bool in_figure(double x, double y, double w, double h) {
    const FigureParts f = figure_parts(w, h);
    if (std::hypot(x - w / 2, y - f.head_cy) <= f.head_r) return true;
    return in_rounded_rect(x, y, w / 2, (f.torso_top + h) / 2, w / 2, (h - f.torso_top) / 2,
                           0.2 * w);
}

}  // namespace

// The match is exact and case-sensitive. A new Shape needs an entry here before a manifest can use
// it.
std::optional<Shape> shape_from_name(std::string_view name) {
    static constexpr std::pair<std::string_view, Shape> kNames[] = {
        {"full", Shape::full},         {"rect", Shape::rect},     {"ellipse", Shape::ellipse},
        {"circle", Shape::circle},     {"heart", Shape::heart},   {"star", Shape::star},
        {"glow", Shape::glow},         {"pair", Shape::pair},     {"slits", Shape::slits},
        {"brows", Shape::brows},       {"smile", Shape::smile},   {"frown", Shape::frown},
        {"dashes", Shape::dashes},     {"dots", Shape::dots},     {"stick-ul", Shape::stick_ul},
        {"stick-ur", Shape::stick_ur}, {"figure", Shape::figure},
    };
    for (const auto& [n, s] : kNames)
        if (n == name) return s;
    return std::nullopt;
}

// Shapes with hard edges return exactly 0 or 1, converted from bool; pixel_coverage() relies on
// this when it compares corners with ==. Only the glow gives values in between.
double coverage(Shape shape, double x, double y, double w, double h) {
    // Also clips shapes whose formulas reach past the box, such as the crescent.
    if (x < 0 || y < 0 || x > w || y > h) return 0;
    const double d = std::min(w, h);
    switch (shape) {
        case Shape::full:
            return 1;
        case Shape::rect:
            return in_rounded_rect(x, y, w / 2, h / 2, w / 2, h / 2, 0.22 * d);
        case Shape::ellipse:
            return in_ellipse(x, y, w / 2, h / 2, w / 2, h / 2);
        case Shape::circle:
            return std::hypot(x - w / 2, y - h / 2) <= d / 2;
        case Shape::heart:
            return in_heart(x, y, w, h);
        case Shape::star:
            return in_star(x, y, w, h);
        case Shape::glow: {
            // Distance from the centre in units of the radius. Squaring makes the fade steep:
            // halfway out the coverage is 0.25, and from the radius on it is 0.
            const double r = std::hypot(x - w / 2, y - h / 2) / (d / 2);
            const double k = std::clamp(1 - r, 0.0, 1.0);
            return k * k;
        }
        // Each half spans 0.42 of the width, from 0.04 to 0.46 and from 0.54 to 0.96, leaving a
        // gap in the middle.
        case Shape::pair:
            return in_ellipse(x, y, 0.25 * w, h / 2, 0.21 * w, h / 2) ||
                   in_ellipse(x, y, 0.75 * w, h / 2, 0.21 * w, h / 2);
        case Shape::slits:
            return in_rounded_rect(x, y, 0.25 * w, h / 2, 0.21 * w, 0.12 * h, 0.12 * h) ||
                   in_rounded_rect(x, y, 0.75 * w, h / 2, 0.21 * w, 0.12 * h, 0.12 * h);
        case Shape::brows:
            return in_rounded_rect(x, y, 0.25 * w, 0.12 * h, 0.2 * w, 0.12 * h, 0.12 * h) ||
                   in_rounded_rect(x, y, 0.75 * w, 0.12 * h, 0.2 * w, 0.12 * h, 0.12 * h);
        case Shape::smile:
            return in_crescent(x, y, w, h);
        case Shape::frown:
            return in_crescent(x, h - y, w, h);
        case Shape::dashes:
            return in_dashes(x, y, w, h);
        case Shape::dots:
            return in_dots(x, y, w, h);
        case Shape::stick_ul:
            return in_stick(x, y, w, h, false);
        case Shape::stick_ur:
            return in_stick(x, y, w, h, true);
        case Shape::figure:
            return in_figure(x, y, w, h);
    }
    return 0;
}

// The rim is what remains outside the same shape in a smaller box. This does not suit dashes, for
// instance: their period follows the box length, so the smaller pattern would be shifted.
bool has_outline(Shape shape) {
    switch (shape) {
        case Shape::rect:
        case Shape::ellipse:
        case Shape::circle:
        case Shape::heart:
        case Shape::figure:
            return true;
        default:
            return false;
    }
}

// The result is relative to the shape's box; paint_label() adds the box's own offset. Shapes
// without a room get no name.
std::optional<Rect> label_room(Shape shape, double w, double h) {
    const double d = std::min(w, h);
    switch (shape) {
        case Shape::full:
            return Rect{0.05 * w, 0.02 * h, 0.9 * w, 0.08 * h};
        case Shape::rect:
            return Rect{0.1 * w, 0.1 * h, 0.8 * w, 0.8 * h};
        case Shape::ellipse:
            // Inscribed in the ellipse: a corner is at 0.35 / 0.5 = 0.7 of each radius, and 0.49 +
            // 0.49 = 0.98 is just inside. The circle uses the same factor.
            return Rect{0.15 * w, 0.15 * h, 0.7 * w, 0.7 * h};
        case Shape::circle:
            return Rect{(w - 0.7 * d) / 2, (h - 0.7 * d) / 2, 0.7 * d, 0.7 * d};
        case Shape::heart:
            return Rect{0.22 * w, 0.22 * h, 0.56 * w, 0.4 * h};
        case Shape::figure: {
            // Uses the same proportions as in_figure(), so the name stays on the torso when they
            // change.
            const double top = figure_parts(w, h).torso_top;
            return Rect{0.1 * w, top + 0.1 * (h - top), 0.8 * w, 0.8 * (h - top)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace make_assets
