// The design space: every position is written on a 768 x 1024 portrait canvas
// (origin bottom left) and placed by the screen's ratios, so a 576-wide phone
// shows the same layout narrowed by 0.75.
#pragma once

#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace framework {

inline constexpr float kDesignWidth = 768;
inline constexpr float kDesignHeight = 1024;

/// A screen's view of the design space: the visible size and the two ratios
/// read once at construction, and what follows from them.
struct Design {
    engine::Size visible_size;
    float width_ratio = 0;   // visible width / 768
    float height_ratio = 0;  // visible height / 1024

    /// The design space of the running view.
    static Design of_view() {
        Design d;
        d.visible_size = engine::Director::instance().visible_size();
        d.width_ratio = d.visible_size.width / kDesignWidth;
        d.height_ratio = d.visible_size.height / kDesignHeight;
        return d;
    }

    /// A design point placed on the screen.
    engine::Vec2 at(float x, float y) const { return {width_ratio * x, height_ratio * y}; }
    /// A screen point plus an offset written in design units.
    engine::Vec2 offset(engine::Vec2 from, float dx, float dy) const {
        return {from.x + width_ratio * dx, from.y + height_ratio * dy};
    }
    /// The centre of the visible area.
    engine::Vec2 centre() const { return {visible_size.width / 2, visible_size.height / 2}; }
    /// Scales a node by f x ratios: X by f x `width_ratio`, Y by f x `height_ratio`.
    void scale(engine::Node* node, float f = 1) const {
        node->set_scale_x(f * width_ratio);
        node->set_scale_y(f * height_ratio);
    }
    /// Moves a sprite that is no longer needed far off screen; it keeps its actions and box.
    void park(engine::Node* node, float x = 2000, float y = 2000) const {
        node->set_position(at(x, y));
    }
};

}  // namespace framework
