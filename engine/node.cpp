#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/director.h"

namespace engine {
namespace {

// Arrival order across the whole engine: a reorder takes a fresh number, so
// the reordered child counts as the newest of its new z.
std::uint64_t next_arrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Every node made and not yet destroyed; the monkey and the fault tests check
// it comes back to where it was once a run is over.
long g_live_nodes = 0;

}  // namespace

Node::Node() { ++g_live_nodes; }

long Node::live_count() { return g_live_nodes; }

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::~Node() {
    --g_live_nodes;
    // Actions, timers and listeners live and die with their node.
    if (Director* director = Director::existing()) director->forget_node(this);
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::set_position(Vec2 position) { position_ = position; }
void Node::set_anchor_point(Vec2 anchor) { anchor_ = anchor; }
void Node::set_content_size(Size size) { content_size_ = size; }
void Node::set_scale(float scale) { scale_x_ = scale_y_ = scale; }
void Node::set_scale_x(float scale) { scale_x_ = scale; }
void Node::set_scale_y(float scale) { scale_y_ = scale; }
void Node::set_rotation(float degrees) { rotation_ = degrees; }
void Node::set_opacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

void Node::add_child(Node* child, int z) {
    if (!child || child->parent_) return;
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = next_arrival();
    children_.emplace_back(child);
    children_sorted_ = false;
}

void Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
}

void Node::reorder_child(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    child->arrival_ = next_arrival();
    children_sorted_ = false;
}

const std::vector<RefPtr<Node>>& Node::children() {
    sort_children();
    return children_;
}

void Node::sort_children() {
    if (children_sorted_) return;
    // Insertion sort: the list is almost always sorted already, and it is stable.
    for (size_t i = 1; i < children_.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            const Node& a = *children_[j - 1];
            const Node& b = *children_[j];
            if (a.z_ < b.z_ || (a.z_ == b.z_ && a.arrival_ < b.arrival_)) break;
            std::swap(children_[j - 1], children_[j]);
        }
    }
    children_sorted_ = true;
}

Node* Node::root() {
    Node* node = this;
    while (node->parent_) node = node->parent_;
    return node;
}

AffineTransform Node::node_to_parent_transform() const {
    // Clockwise rotation in a y-up space turns (1, 0) towards (0, -1). Most
    // nodes never turn, and every hit test asks for boxes: skip the sine and
    // cosine for them (the result is the same).
    float c = 1, s = 0;
    if (rotation_ != 0) {
        const double radians = static_cast<double>(rotation_) * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(radians));
        s = static_cast<float>(std::sin(radians));
    }
    const float ax = anchor_.x * content_size_.width;
    const float ay = anchor_.y * content_size_.height;
    AffineTransform t;
    t.a = c * scale_x_;
    t.b = -s * scale_x_;
    t.c = s * scale_y_;
    t.d = c * scale_y_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::node_to_world_transform() const {
    AffineTransform t = node_to_parent_transform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->node_to_parent_transform().after(t);
    return t;
}

Vec2 Node::convert_to_node_space(Vec2 world) const {
    return node_to_world_transform().inverted().apply(world);
}

Rect Node::bounding_box() const {
    return node_to_parent_transform().apply(Rect{{0, 0}, content_size_});
}

void Node::run_action(const RefPtr<Action>& action) {
    if (action) Director::instance().actions().add(action, this);
}

void Node::stop_all_actions() {
    if (Director* director = Director::existing()) director->actions().remove_all(this);
}

int Node::number_of_running_actions() const {
    Director* director = Director::existing();
    return director ? director->actions().count(this) : 0;
}

void Node::schedule_once(TimerKey key, std::function<void(float)> callback, float delay) {
    Director::instance().scheduler().schedule_once(this, key, std::move(callback), delay);
}

void Node::schedule(TimerKey key, std::function<void(float)> callback, float interval) {
    Director::instance().scheduler().schedule_repeat(this, key, std::move(callback), interval);
}

}  // namespace engine
