// Touch and key events. Listeners are registered on a node with scene-graph
// priority: they hear events only while their node is in the running scene,
// topmost node first, and they end with their node. A node's listeners can be
// paused together (events dropped, not queued), and dispatching as a whole can
// be switched off.
#pragma once

#include <functional>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

/// The engine's key code of the device back key.
inline constexpr int kKeyBack = 6;

/// One touch event: its id and where it is, in the view (y down) and in GL space (y up).
struct Touch {
    int id = 0;
    Vec2 view_location;
    Vec2 location;
};

/// Base of the listeners.
class EventListener : public Ref {
public:
    Node* target() const { return target_; }
    bool is_paused() const { return paused_; }

private:
    friend class EventDispatcher;
    Node* target_ = nullptr;
    bool paused_ = false;
    bool removed_ = false;
};

/// Hears one touch at a time: a touch down that returns true claims that
/// touch, whose moves and up then come to this listener.
class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create() { return make_ref<TouchListener>(); }
    std::function<bool(const Touch&)> on_touch_began;
    std::function<void(const Touch&)> on_touch_moved;
    std::function<void(const Touch&)> on_touch_ended;
    std::function<void(const Touch&)> on_touch_cancelled;
    /// A swallowing listener keeps the touches it claims from the listeners below.
    bool swallow_touches = false;

private:
    friend class EventDispatcher;
    std::vector<int> claimed_;
};

/// Hears key presses and releases.
class KeyListener : public EventListener {
public:
    static RefPtr<KeyListener> create() { return make_ref<KeyListener>(); }
    std::function<void(int key)> on_key_pressed;
    std::function<void(int key)> on_key_released;
};

enum class TouchPhase { began, moved, ended, cancelled };

class EventDispatcher {
public:
    /// Registers a listener on a node; it lives and dies with the node.
    void add_listener(const RefPtr<EventListener>& listener, Node* target);
    /// Removes every listener of a node.
    void remove_listeners(const Node* target);
    /// Pauses every listener of a node; one resume undoes any number of pauses.
    void pause_target(const Node* target);
    void resume_target(const Node* target);
    /// True when the node has listeners and all of them are paused.
    bool is_target_paused(const Node* target) const;
    /// Switches all dispatching on or off (off during a fade).
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool is_enabled() const { return enabled_; }

    /// Delivers a touch event at a GL-space point.
    void dispatch_touch(TouchPhase phase, const Touch& touch);
    /// Delivers a key press or release.
    void dispatch_key(int key, bool pressed);

    size_t size() const { return listeners_.size(); }
    /// Room taken by the listener list and the scratch lists, for growth checks.
    size_t capacity() const {
        return listeners_.capacity() + candidates_.capacity() + drawing_order_.capacity() +
               ranks_.capacity();
    }
    void clear();

private:
    // Listeners of the running scene, topmost node first.
    void collect_candidates();
    // Drops removed listeners, unless an event is being delivered.
    void compact();

    std::vector<RefPtr<EventListener>> listeners_;
    // Scratch space reused by every event, so a drag's touch moves allocate nothing.
    std::vector<EventListener*> candidates_;
    std::vector<const Node*> drawing_order_;
    std::vector<size_t> ranks_;
    bool enabled_ = true;
    int dispatching_ = 0;
};

}  // namespace engine
