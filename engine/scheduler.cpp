/*
 * Counts time for timers on nodes and calls those that fall due, in arming order. The list timers_
 * owns the timers, while pending_ finds a live one by node and key, so arming, ending and firing
 * have to keep the two in step. A timer that fires or is unscheduled during update() is only
 * marked dead, and the sweep at the end of the frame frees it.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/action.h"

namespace engine {

size_t Scheduler::SlotHash::operator()(const Slot& slot) const {
    // Reads the first 16 bytes of the key, so a key must hold at least that many. Equal slots give
    // equal hashes, and a collision is settled by Slot's own comparison.
    std::uint64_t words[2];
    std::memcpy(words, slot.key.bytes.data(), sizeof words);
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(slot.target) * 0x9E3779B97F4A7C15ull;
    h ^= words[0] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= words[1] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

Scheduler::Timer* Scheduler::find(const Node* target, TimerKey key) const {
    auto it = pending_.find(Slot{target, key});
    return it == pending_.end() ? nullptr : it->second;
}

void Scheduler::arm(Node* target, TimerKey key, std::function<void(float)> callback, double delay,
                    bool repeat) {
    // Holds for repeating timers too: they stay in the index between calls, so a second arming
    // drops its new callback and interval.
    if (find(target, key)) return;
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, key, std::move(callback), delay, 0, repeat, true}));
    pending_.emplace(Slot{target, key}, timers_.back().get());
}

void Scheduler::schedule_once(Node* target, TimerKey key, std::function<void(float)> callback,
                              float delay) {
    arm(target, key, std::move(callback), static_cast<double>(delay), false);
}

void Scheduler::schedule_repeat(Node* target, TimerKey key, std::function<void(float)> callback,
                                float interval) {
    arm(target, key, std::move(callback), static_cast<double>(interval), true);
}

void Scheduler::unschedule_all(const Node* target) {
    bool ended = false;
    for (auto& t : timers_) {
        if (t->alive && t->target == target) {
            t->alive = false;
            // The index entry goes at once, so the key can be armed again while the dead timer
            // still sits in the list.
            pending_.erase(Slot{target, t->key});
            ended = true;
        }
    }
    // Outside a frame the ended timers go at once: scenes built and dropped
    // between frames must not pile up dead timers that every node's end scans.
    if (ended && !updating_) std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

bool Scheduler::is_scheduled(const Node* target, TimerKey key) const {
    return find(target, key) != nullptr;
}

size_t Scheduler::size() const { return pending_.size(); }

void Scheduler::update(double dt) {
    // Timers armed during this frame's callbacks start counting next frame.
    const size_t n = timers_.size();
    updating_ = true;
    for (size_t i = 0; i < n; ++i) {
        if (timers_[i]->alive) timers_[i]->elapsed += dt;
    }
    for (size_t i = 0; i < n; ++i) {
        Timer& t = *timers_[i];
        // An earlier callback in this same pass may have ended this timer, so being alive is
        // checked again here.
        if (!t.alive || !time_reached(t.elapsed, t.delay)) continue;
        // Taken before the interval is subtracted, so the callback gets the whole time counted.
        const float elapsed = static_cast<float>(t.elapsed);
        if (t.repeat) {
            // Keeps the overshoot: an interval of 0.5 reached at 0.6 leaves 0.1, so the next call
            // is due 0.4 later.
            t.elapsed -= t.delay;
        } else {
            // Gone before the call, so the callback may arm the same timer again.
            t.alive = false;
            pending_.erase(Slot{t.target, t.key});
        }
        t.callback(elapsed);
    }
    updating_ = false;
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

void Scheduler::clear() {
    pending_.clear();
    timers_.clear();
}

}  // namespace engine
