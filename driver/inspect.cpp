/*
 * Turns a live node tree into trace events and finds nodes by name. Each writer opens an event
 * with Trace::begin, adds fields to the line it gets back and closes it with Trace::end; no event
 * begins before the last has ended, because the tree walk recurses only between whole node events.
 * trace_tree reaches trace_node through trace_subtree, and parent_to_screen supplies the change of
 * coordinates. Nothing is kept between calls, so each one reports the tree as it stands.
 */
#include "driver/inspect.h"

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace driver {
namespace {

using engine::Layer;
using engine::Node;
using engine::NodeKind;

const char* kind_name(NodeKind kind) {
    switch (kind) {
        case NodeKind::sprite: return "sprite";
        case NodeKind::label: return "label";
        case NodeKind::particle: return "particle";
        case NodeKind::layer: return "layer";
        case NodeKind::scene: return "scene";
        case NodeKind::node: break;
    }
    return "node";
}

/// The transform from a node's parent space into the screen's space.
engine::AffineTransform parent_to_screen(const Node& node, const Layer& screen) {
    engine::AffineTransform t;
    // Starts at the parent because a node's position and box are already in its parent's space.
    // For screen > A > B > node the result applies B's transform, then A's; the screen's own is
    // left out. A direct child gets the untouched starting transform.
    for (const Node* p = node.parent(); p && p != &screen; p = p->parent())
        t = p->node_to_parent_transform().after(t);
    return t;
}

// Both loops share one index, so each child is visited once. The split at the first child whose z
// is not negative matches the drawing only while children are sorted by z: with -1, 0 and 2 the
// order is -1, the node, 0, 2.
void trace_subtree(Trace& trace, Node& node, const Layer& screen) {
    // Drawing order: children below z 0 under their parent, the rest above it.
    const auto& children = node.children();
    size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i) trace_subtree(trace, *children[i], screen);
    trace_node(trace, node, screen);
    for (; i < children.size(); ++i) trace_subtree(trace, *children[i], screen);
}

}  // namespace

// Looks at direct children only and passes over layers without a class name. The result is empty
// when none qualifies.
std::string_view screen_of(engine::Scene& scene) {
    for (const auto& child : scene.children()) {
        if (child->kind() == NodeKind::layer) {
            const auto& name = static_cast<const Layer&>(*child).class_name();
            if (!name.empty()) return name;
        }
    }
    return {};
}

void trace_node(Trace& trace, Node& node, const Layer& screen) {
    // Both are in the parent's space, which for a direct child already is the screen's. The screen
    // itself also keeps these values, so it is reported in its own parent's space.
    engine::Vec2 position = node.position();
    engine::Rect box = node.bounding_box();
    // Nodes below the screen's own children are reported in the screen's space too.
    if (&node != &screen && node.parent() != &screen) {
        const engine::AffineTransform t = parent_to_screen(node, screen);
        position = t.apply(position);
        box = t.apply(box);
    }
    TraceLine& line = trace.begin("node");
    line.str("name", node.name()).str("kind", kind_name(node.kind()));
    // The casts are unchecked, so kind() must tell the node's real type.
    switch (node.kind()) {
        case NodeKind::sprite: line.str("image", static_cast<engine::Sprite&>(node).image()); break;
        case NodeKind::label: line.str("text", static_cast<engine::Label&>(node).string()); break;
        case NodeKind::particle: line.str("file", static_cast<engine::ParticleSystem&>(node).file()); break;
        default: break;
    }
    const double anchor[] = {node.anchor_point().x, node.anchor_point().y};
    const double corners[] = {box.min_x(), box.min_y(), box.max_x(), box.max_y()};
    // Scale and rotation go out as the node gives them; unlike position and box, they take in
    // nothing from the ancestors between it and the screen.
    line.num("x", position.x)
        .num("y", position.y)
        .num("sx", node.scale_x())
        .num("sy", node.scale_y())
        .num("rot", node.rotation())
        .integer("opacity", node.opacity())
        .boolean("visible", node.is_visible())
        .integer("z", node.local_z())
        .numbers("anchor", anchor, 2)
        .numbers("box", corners, 4)
        .integer("actions", node.number_of_running_actions());
    trace.end();
}

void trace_tree(Trace& trace, Layer& screen) { trace_subtree(trace, screen, screen); }

void trace_state(Trace& trace, Layer* screen) {
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    TraceLine& line = trace.begin("state");
    line.str("screen", screen ? std::string_view(screen->class_name()) : std::string_view())
        .boolean("input_paused", screen && dispatcher.is_target_paused(screen))
        .boolean("dispatch", dispatcher.is_enabled())
        .open("ints");
    // Without a screen the ints group is still opened and closed, so the event keeps its shape.
    if (screen) screen->visit_ints([&line](std::string_view name, int value) { line.integer(name, value); });
    line.close();
    trace.end();
}

void trace_tasks(Trace& trace, Layer* screen) {
    const engine::OpenTask task = screen ? screen->open_task() : engine::OpenTask{};
    TraceLine& line = trace.begin("tasks");
    line.str("screen", screen ? std::string_view(screen->class_name()) : std::string_view())
        .integer("step", task.step);
    if (task.tool.empty()) {
        line.null("tool");
    } else {
        line.str("tool", task.tool);
    }
    line.strings("targets", task.targets);
    trace.end();
}

// Searches depth first, a parent before its children. With duplicate names the first one met in
// child order wins, which can differ from the drawing order of trace_tree.
Node* find_node(Node& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children()) {
        if (Node* found = find_node(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace driver
