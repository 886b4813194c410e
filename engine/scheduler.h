// One-shot and repeating timers on nodes. The timer rule: arming a one-shot
// timer that is still pending changes nothing (the first delay stands), and
// timers that fall due in the same frame run in the order they were armed.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/node.h"

namespace engine {

class Scheduler {
public:
    /// Arms a one-shot timer under the timer rule.
    void schedule_once(Node* target, TimerKey key, std::function<void(float)> callback,
                       float delay);
    /// Starts a repeating timer; its first call comes one interval after arming.
    void schedule_repeat(Node* target, TimerKey key, std::function<void(float)> callback,
                         float interval);
    /// Ends every timer of a node.
    void unschedule_all(const Node* target);
    /// True while a timer of that key is pending on the node.
    bool is_scheduled(const Node* target, TimerKey key) const;
    /// How many timers are pending.
    size_t size() const;
    /// Room taken by the timer list and its index, for growth checks.
    size_t capacity() const { return timers_.capacity() + pending_.bucket_count(); }
    /// Advances every timer by dt and fires the ones that fall due.
    void update(double dt);
    /// Drops everything.
    void clear();

private:
    struct Timer {
        Node* target;
        TimerKey key;
        std::function<void(float)> callback;
        double delay;
        double elapsed;
        bool repeat;
        bool alive;
    };
    // A pending timer's identity: its node and its key.
    struct Slot {
        const Node* target;
        TimerKey key;
        bool operator==(const Slot&) const = default;
    };
    struct SlotHash {
        size_t operator()(const Slot& slot) const;
    };
    Timer* find(const Node* target, TimerKey key) const;
    void arm(Node* target, TimerKey key, std::function<void(float)> callback, double delay,
             bool repeat);

    // Kept in arming order; boxed so a callback that arms another timer
    // cannot move the one that is running.
    std::vector<std::unique_ptr<Timer>> timers_;
    // The pending timers by node and key, so arming does not search them all:
    // a screen arming timers one after the other must not cost the square.
    std::unordered_map<Slot, Timer*, SlotHash> pending_;
    // True while update() walks the timers, which must then stay where they are.
    bool updating_ = false;
};

}  // namespace engine
