#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"

namespace engine {
namespace {

// Numbers the nodes of a tree in drawing order.
void number_nodes(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    for (const auto& child : node->children()) {
        if (child->local_z() < 0) number_nodes(child.get(), order, next);
    }
    order[node] = next++;
    for (const auto& child : node->children()) {
        if (child->local_z() >= 0) number_nodes(child.get(), order, next);
    }
}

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
    std::unordered_map<const Node*, int> order;
    int next = 0;
    number_nodes(scene, order, next);
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [&](EventListener* a, EventListener* b) {
                         return order[a->target_] > order[b->target_];
                     });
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
    const std::vector<EventListener*> targets = candidates_;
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
    compact();
}

void EventDispatcher::dispatch_key(int key, bool pressed) {
    if (!enabled_) return;
    collect_candidates();
    const std::vector<EventListener*> targets = candidates_;
    ++dispatching_;
    for (EventListener* l : targets) {
        auto* k = dynamic_cast<KeyListener*>(l);
        if (!k || k->removed_ || k->paused_) continue;
        const RefPtr<EventListener> keep(k);
        const auto& handler = pressed ? k->on_key_pressed : k->on_key_released;
        if (handler) handler(key);
    }
    --dispatching_;
    compact();
}

void EventDispatcher::clear() { listeners_.clear(); }

}  // namespace engine
