#include "engine/action_manager.h"

#include <algorithm>

namespace engine {

void ActionManager::add(const RefPtr<Action>& action, Node* target) {
    action->start(target);
    running_.push_back({target, action, true});
    ++counts_[target];
}

void ActionManager::remove_all(const Node* target) {
    auto it = counts_.find(target);
    if (it == counts_.end()) return;
    for (Running& r : running_) {
        if (r.target == target) r.alive = false;
    }
    counts_.erase(it);
    // Outside a frame the stopped actions go at once: screens built and left
    // between frames must not pile up dead entries that every later stop scans.
    if (!updating_) std::erase_if(running_, [](const Running& r) { return !r.alive; });
}

int ActionManager::count(const Node* target) const {
    auto it = counts_.find(target);
    return it == counts_.end() ? 0 : it->second;
}

void ActionManager::update(double dt) {
    // Only what was running when the frame began is stepped; an action started
    // during the frame takes its first step in the next one.
    const size_t n = running_.size();
    updating_ = true;
    for (size_t i = 0; i < n; ++i) {
        Running& r = running_[i];
        if (!r.alive) continue;
        r.action->step(dt);
        if (r.alive && r.action->is_done()) {
            r.alive = false;
            auto it = counts_.find(r.target);
            if (it != counts_.end() && --it->second == 0) counts_.erase(it);
        }
    }
    updating_ = false;
    std::erase_if(running_, [](const Running& r) { return !r.alive; });
}

void ActionManager::clear() {
    running_.clear();
    counts_.clear();
}

}  // namespace engine
