// Hit tests are box tests, edges counting: a touch on the edge of a box is in
// it, and two boxes that only share an edge meet.
#pragma once

#include "engine/node.h"

namespace framework {

/// True when the node's box contains the point (hidden nodes too).
inline bool contains(const engine::Node* node, engine::Vec2 point) {
    return node->bounding_box().contains_point(point);
}

/// True when the boxes of two nodes intersect.
inline bool meets(const engine::Node* a, const engine::Node* b) {
    return a->bounding_box().intersects_rect(b->bounding_box());
}

}  // namespace framework
