#include "engine/scheduler.h"

#include <algorithm>

#include "engine/action.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const Node* target, TimerKey key) const {
    for (const auto& t : timers_) {
        if (t->alive && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule_once(Node* target, TimerKey key, std::function<void(float)> callback,
                              float delay) {
    if (find(target, key)) return;
    timers_.push_back(std::make_unique<Timer>(
        Timer{target, key, std::move(callback), static_cast<double>(delay), 0, false, true}));
}

void Scheduler::schedule_repeat(Node* target, TimerKey key, std::function<void(float)> callback,
                                float interval) {
    if (find(target, key)) return;
    timers_.push_back(std::make_unique<Timer>(
        Timer{target, key, std::move(callback), static_cast<double>(interval), 0, true, true}));
}

void Scheduler::unschedule_all(const Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->alive = false;
    }
}

bool Scheduler::is_scheduled(const Node* target, TimerKey key) const {
    return find(target, key) != nullptr;
}

size_t Scheduler::size() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; }));
}

void Scheduler::update(double dt) {
    // Timers armed during this frame's callbacks start counting next frame.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (timers_[i]->alive) timers_[i]->elapsed += dt;
    }
    for (size_t i = 0; i < n; ++i) {
        Timer& t = *timers_[i];
        if (!t.alive || !time_reached(t.elapsed, t.delay)) continue;
        const float elapsed = static_cast<float>(t.elapsed);
        if (t.repeat) {
            t.elapsed -= t.delay;
        } else {
            // Dead before the call, so the callback may arm the same timer again.
            t.alive = false;
        }
        t.callback(elapsed);
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const auto& t) { return !t->alive; }),
                  timers_.end());
}

void Scheduler::clear() { timers_.clear(); }

}  // namespace engine
