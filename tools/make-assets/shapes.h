// The placeholder shapes the manifest can ask for, as coverage functions over a box.
#pragma once

#include <optional>
#include <string_view>

namespace make_assets {

/// One kind of placeholder drawing; the manifest names them in its shape column.
enum class Shape {
    full,      // opaque background, the whole image
    rect,      // rounded rectangle
    ellipse,   // ellipse filling the box
    circle,    // circle of the box's smaller side
    heart,     // heart, point down
    star,      // five-pointed star, point up
    glow,      // soft round spot fading to transparent (particle textures)
    pair,      // two ellipses side by side (open eyes)
    slits,     // two thin bars side by side (closed eyes)
    brows,     // two bars along the top edge
    smile,     // crescent curving up at the ends
    frown,     // crescent curving down at the ends
    dashes,    // dashed line along the box's longer side
    dots,      // polka dots inside an ellipse
    stick_ul,  // thick stick from the bottom right to a knob at the top left
    stick_ur,  // thick stick from the bottom left to a knob at the top right
    figure,    // head and shoulders of a patient
};

/// A rectangle in box pixels, y downwards.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

/// The shape with the manifest name `name` ("stick-ul", "rect", ...), if there is one.
std::optional<Shape> shape_from_name(std::string_view name);

/// How much of the point (x, y) the shape covers, 0 to 1, in a w x h box with y downwards.
double coverage(Shape shape, double x, double y, double w, double h);

/// Whether the shape gets a darker rim (simple filled shapes only).
bool has_outline(Shape shape);

/// Where inside a w x h box the file name may be written, or nothing for shapes too thin
/// or too busy to carry text.
std::optional<Rect> label_room(Shape shape, double w, double h);

}  // namespace make_assets
