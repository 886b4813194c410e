#include "engine/event_dispatcher.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/drawing_order.h"

namespace engine {
namespace {

template <class T>
bool has(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

void EventDispatcher::add_listener(const RefPtr<EventListener>& listener, Node* target) {
    if (!listener || !target || listener->target_) return;
    listener->target_ = target;
    listeners_.push_back(listener);
}

void EventDispatcher::remove_listeners(const Node* target) {
    for (auto& l : listeners_) {
        if (l->target_ == target) l->removed_ = true;
    }
    compact();
}

void EventDispatcher::compact() {
    if (dispatching_ != 0) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& l) { return l->removed_; }),
                     listeners_.end());
}

void EventDispatcher::pause_target(const Node* target) {
    for (auto& l : listeners_) {
        if (l->target_ == target) l->paused_ = true;
    }
}

void EventDispatcher::resume_target(const Node* target) {
    for (auto& l : listeners_) {
        if (l->target_ == target) l->paused_ = false;
    }
}

bool EventDispatcher::is_target_paused(const Node* target) const {
    bool any = false;
    for (const auto& l : listeners_) {
        if (l->target_ != target || l->removed_) continue;
        if (!l->paused_) return false;
        any = true;
    }
    return any;
}

void EventDispatcher::collect_candidates() {
    candidates_.clear();
    Scene* scene = Director::instance().running_scene();
    if (!scene) return;
    for (const auto& l : listeners_) {
        if (!l->removed_ && l->target_->root() == scene) candidates_.push_back(l.get());
    }
    if (candidates_.size() < 2) return;
    // Usually every listener belongs to the one screen: nothing to order, and
    // no walk through the tree on every touch move of a drag.
    const Node* first = candidates_.front()->target_;
    if (std::all_of(candidates_.begin(), candidates_.end(),
                    [first](const EventListener* l) { return l->target_ == first; })) {
        return;
    }
    drawing_order_.clear();
    // Hit order is drawing order, hidden nodes included: a hidden node's
    // listener still ranks where it would be drawn.
    walk_in_drawing_order(*scene, [this](Node& node) { drawing_order_.push_back(&node); });
    ranks_.clear();
    for (const EventListener* l : candidates_) {
        const auto at = std::find(drawing_order_.begin(), drawing_order_.end(), l->target_);
        ranks_.push_back(static_cast<size_t>(at - drawing_order_.begin()));
    }
    // Topmost first. An insertion sort: stable, so one node's listeners keep
    // their order, and it needs no buffer.
    for (size_t i = 1; i < candidates_.size(); ++i) {
        for (size_t j = i; j > 0 && ranks_[j - 1] < ranks_[j]; --j) {
            std::swap(ranks_[j - 1], ranks_[j]);
            std::swap(candidates_[j - 1], candidates_[j]);
        }
    }
}

void EventDispatcher::dispatch_touch(TouchPhase phase, const Touch& touch) {
    if (!enabled_) {
        // A touch that ends while dispatching is off is forgotten by everyone.
        if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
            for (auto& l : listeners_) {
                if (auto* t = dynamic_cast<TouchListener*>(l.get())) std::erase(t->claimed_, touch.id);
            }
        }
        return;
    }
    collect_candidates();
    // Taken out of the member, so a handler that sends an event of its own
    // cannot change the list being walked; handed back afterwards for reuse.
    std::vector<EventListener*> targets;
    targets.swap(candidates_);
    ++dispatching_;
    for (EventListener* l : targets) {
        auto* t = dynamic_cast<TouchListener*>(l);
        if (!t || t->removed_) continue;
        const RefPtr<EventListener> keep(t);
        if (phase == TouchPhase::began) {
            if (t->paused_ || !t->on_touch_began) continue;
            if (t->on_touch_began(touch)) {
                if (!has(t->claimed_, touch.id)) t->claimed_.push_back(touch.id);
                if (t->swallow_touches) break;
            }
            continue;
        }
        if (!has(t->claimed_, touch.id)) continue;
        if (phase != TouchPhase::moved) std::erase(t->claimed_, touch.id);
        if (t->paused_) continue;  // dropped, not queued
        const auto& handler = phase == TouchPhase::moved   ? t->on_touch_moved
                              : phase == TouchPhase::ended ? t->on_touch_ended
                                                           : t->on_touch_cancelled;
        if (handler) handler(touch);
    }
    --dispatching_;
    candidates_.swap(targets);
    compact();
}

void EventDispatcher::dispatch_key(int key, bool pressed) {
    if (!enabled_) return;
    collect_candidates();
    std::vector<EventListener*> targets;
    targets.swap(candidates_);
    ++dispatching_;
    for (EventListener* l : targets) {
        auto* k = dynamic_cast<KeyListener*>(l);
        if (!k || k->removed_ || k->paused_) continue;
        const RefPtr<EventListener> keep(k);
        const auto& handler = pressed ? k->on_key_pressed : k->on_key_released;
        if (handler) handler(key);
    }
    --dispatching_;
    candidates_.swap(targets);
    compact();
}

void EventDispatcher::clear() { listeners_.clear(); }

}  // namespace engine
