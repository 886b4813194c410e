// Runs every started action, one step a frame, in the order they were started.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/action.h"

namespace engine {

class ActionManager {
public:
    /// Starts an action on a node.
    void add(const RefPtr<Action>& action, Node* target);
    /// Stops every action of a node.
    void remove_all(const Node* target);
    /// How many actions run on a node.
    int count(const Node* target) const;
    /// How many actions run in all.
    size_t size() const { return running_.size(); }
    /// Room taken by the running list and the per-node counts, for growth checks.
    size_t capacity() const { return running_.capacity() + counts_.bucket_count(); }
    /// Steps every action by dt; finished ones are dropped.
    void update(double dt);
    /// Drops everything.
    void clear();

private:
    struct Running {
        Node* target;
        RefPtr<Action> action;
        bool alive;
    };
    std::vector<Running> running_;
    std::unordered_map<const Node*, int> counts_;
    bool updating_ = false;
};

}  // namespace engine
