// The one rule for what covers what: a node's children below z 0 come first,
// then the node itself, then its other children; siblings of equal z in the
// order they arrived. Drawing and touch dispatch both walk the tree this way.
#pragma once

#include "engine/node.h"

namespace engine {

/// Walks `node` and its subtree in drawing order. `enter(node)` is asked on
/// the way down; when it says false the node and its subtree are passed over.
/// `visit(node)` comes at the node's own place in the order and `leave(node)`
/// after the last of its children.
template <class Enter, class Visit, class Leave>
void walk_in_drawing_order(Node& node, Enter&& enter, Visit&& visit, Leave&& leave) {
    if (!enter(node)) return;
    // children() sorts by z, arrival order within a z.
    const auto& children = node.children();
    size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i)
        walk_in_drawing_order(*children[i], enter, visit, leave);
    visit(node);
    for (; i < children.size(); ++i) walk_in_drawing_order(*children[i], enter, visit, leave);
    leave(node);
}

/// Every node of the subtree, hidden ones too, in drawing order.
template <class Visit>
void walk_in_drawing_order(Node& node, Visit&& visit) {
    walk_in_drawing_order(
        node, [](Node&) { return true; }, visit, [](Node&) {});
}

}  // namespace engine
