// The scene-graph node: a transform, a look (opacity, visibility), a z-order
// among its siblings and children that it owns. Actions and timers run on a
// node and end with it; so do the event listeners registered on it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;

/// What a node is, for front ends and the simulator's trace.
enum class NodeKind { node, scene, layer, sprite, label, particle };

/// Identifies one timer of a node: the same key armed twice is the same timer.
struct TimerKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const TimerKey&) const = default;

    /// The key of a member-function callback.
    template <class T>
    static TimerKey of(void (T::*method)(float)) {
        static_assert(sizeof(method) <= sizeof(TimerKey::bytes));
        TimerKey key;
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        return key;
    }
};

class Node : public Ref {
public:
    /// A plain node with no content.
    static RefPtr<Node> create();
    ~Node() override;
    /// Nodes alive in the process right now, for leak checks (one thread, so a plain counter).
    static long live_count();

    /// What kind of node this is.
    virtual NodeKind kind() const { return NodeKind::node; }

    void set_position(Vec2 position);
    void set_position(float x, float y) { set_position(Vec2{x, y}); }
    Vec2 position() const { return position_; }
    /// The anchor as a fraction of the content size; (0.5, 0.5) is the centre.
    void set_anchor_point(Vec2 anchor);
    Vec2 anchor_point() const { return anchor_; }
    void set_content_size(Size size);
    Size content_size() const { return content_size_; }
    void set_scale(float scale);
    void set_scale_x(float scale);
    void set_scale_y(float scale);
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }
    /// Rotation in degrees, clockwise on screen.
    void set_rotation(float degrees);
    float rotation() const { return rotation_; }
    /// Opacity from 0 (transparent) to 255.
    void set_opacity(int opacity);
    int opacity() const { return opacity_; }
    void set_visible(bool visible) { visible_ = visible; }
    bool is_visible() const { return visible_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    /// Adds a child at z; the node tree owns it from now on.
    void add_child(Node* child, int z = 0);
    void add_child(const RefPtr<Node>& child, int z = 0) { add_child(child.get(), z); }
    /// Removes a child (which is released unless someone else owns it).
    void remove_child(Node* child);
    /// Moves a child to another z; it then draws above the others of that z.
    void reorder_child(Node* child, int z);
    /// The children in drawing order: increasing z, arrival order within a z.
    const std::vector<RefPtr<Node>>& children();
    Node* parent() const { return parent_; }
    int local_z() const { return z_; }
    /// The tree's root above this node (itself when it has no parent).
    Node* root();

    /// Position, anchor, scale and rotation as a transform into the parent.
    AffineTransform node_to_parent_transform() const;
    AffineTransform node_to_world_transform() const;
    /// A point of the root's space in this node's own space.
    Vec2 convert_to_node_space(Vec2 world) const;
    /// The axis-aligned box of the transformed content, in the parent's space.
    virtual Rect bounding_box() const;

    /// Starts an action on this node (several may run at once).
    void run_action(const RefPtr<Action>& action);
    /// Stops every action of this node, leaving its properties where they are.
    void stop_all_actions();
    /// How many actions run on this node.
    int number_of_running_actions() const;

    /// Calls `callback` once, `delay` s from now; a pending `key` is left as it is.
    void schedule_once(TimerKey key, std::function<void(float)> callback, float delay);
    /// Calls `callback` every `interval` s, the first time one interval from now.
    void schedule(TimerKey key, std::function<void(float)> callback, float interval);

    /// Arms a member-function one-shot timer under the timer rule.
    template <class T>
    void schedule_once(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        schedule_once(TimerKey::of(method), [self, method](float dt) { (self->*method)(dt); },
                      delay);
    }
    /// Starts a member-function repeating timer.
    template <class T>
    void schedule(void (T::*method)(float), float interval) {
        T* self = static_cast<T*>(this);
        schedule(TimerKey::of(method), [self, method](float dt) { (self->*method)(dt); },
                 interval);
    }

protected:
    Node();

private:
    void sort_children();

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size content_size_;
    float scale_x_ = 1;
    float scale_y_ = 1;
    float rotation_ = 0;
    int opacity_ = 255;
    bool visible_ = true;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool children_sorted_ = true;
};

}  // namespace engine
