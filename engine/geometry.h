// Points, sizes, rectangles and 2D affine transforms in the engine's y-up space.
#pragma once

#include <algorithm>

namespace engine {

/// A point or vector.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

/// A width and a height.
struct Size {
    float width = 0;
    float height = 0;
    constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle given by its lower-left corner and size.
struct Rect {
    Vec2 origin;
    Size size;

    float min_x() const { return origin.x; }
    float min_y() const { return origin.y; }
    float max_x() const { return origin.x + size.width; }
    float max_y() const { return origin.y + size.height; }

    /// True when the point lies inside or on an edge.
    bool contains_point(Vec2 p) const {
        return p.x >= min_x() && p.x <= max_x() && p.y >= min_y() && p.y <= max_y();
    }
    /// True when the rectangles overlap or only share an edge.
    bool intersects_rect(const Rect& o) const {
        return !(max_x() < o.min_x() || o.max_x() < min_x() || max_y() < o.min_y() ||
                 o.max_y() < min_y());
    }
};

/// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This transform applied after `inner`.
    AffineTransform after(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,         b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,         b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx,  b * inner.tx + d * inner.ty + ty};
    }
    /// The inverse; a degenerate transform (scale 0) inverts to a translation only.
    AffineTransform inverted() const {
        const float det = a * d - b * c;
        if (det == 0) return {1, 0, 0, 1, -tx, -ty};
        const float inv = 1 / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv,
                (b * tx - a * ty) * inv};
    }
    /// The axis-aligned bounds of a rectangle after this transform.
    Rect apply(const Rect& r) const {
        const Vec2 p[4] = {apply(Vec2{r.min_x(), r.min_y()}), apply(Vec2{r.max_x(), r.min_y()}),
                           apply(Vec2{r.min_x(), r.max_y()}), apply(Vec2{r.max_x(), r.max_y()})};
        float lx = p[0].x, hx = p[0].x, ly = p[0].y, hy = p[0].y;
        for (const Vec2& q : p) {
            lx = std::min(lx, q.x);
            hx = std::max(hx, q.x);
            ly = std::min(ly, q.y);
            hy = std::max(hy, q.y);
        }
        return {{lx, ly}, {hx - lx, hy - ly}};
    }
};

}  // namespace engine
