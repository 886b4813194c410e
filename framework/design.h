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

/// Reads the visible size into the screen's `visible_size` and sets its two ratios.
template <class S>
void read_visible_size(S& s) {
    s.visible_size = engine::Director::instance().visible_size();
    s.width_ratio = s.visible_size.width / kDesignWidth;
    s.height_ratio = s.visible_size.height / kDesignHeight;
}

/// A design point placed on the screen `s` (any screen with `width_ratio` and `height_ratio`).
template <class S>
engine::Vec2 at(const S& s, float x, float y) {
    return {s.width_ratio * x, s.height_ratio * y};
}

/// `touch_point` plus an offset written in design units.
template <class S>
engine::Vec2 offset_from_touch(const S& s, float dx, float dy) {
    return {s.touch_point.x + s.width_ratio * dx, s.touch_point.y + s.height_ratio * dy};
}

/// Scales a node by f x ratios: X by f x `width_ratio`, Y by f x `height_ratio`.
template <class S>
void scale_by_ratios(const S& s, engine::Node* node, float f = 1) {
    node->set_scale_x(f * s.width_ratio);
    node->set_scale_y(f * s.height_ratio);
}

/// Moves a sprite that is no longer needed far off screen; it keeps its actions and box.
template <class S>
void park(const S& s, engine::Node* node, float x = 2000, float y = 2000) {
    node->set_position(at(s, x, y));
}

}  // namespace framework
