// Target lists: a probe tested against numbered targets in order, where only
// the first target whose box meets the probe counts for the event, even when
// a later one meets it too.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include "engine/node.h"
#include "engine/sprite.h"
#include "framework/hit.h"

namespace framework {

/// Numbered from 1: the first target whose box meets the probe's box; 0 when none does.
inline int first_met(const engine::Node* probe,
                     std::initializer_list<const engine::Node*> targets) {
    int number = 1;
    for (const engine::Node* target : targets) {
        if (meets(probe, target)) return number;
        ++number;
    }
    return 0;
}

/// The same over a family of targets, member 1 first.
inline int first_met(const engine::Node* probe, std::span<engine::Sprite* const> targets) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (meets(probe, targets[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

/// Targets worked in a fixed order: the first target met counts only when it
/// is the one due after `done` of them; otherwise the event does nothing (0).
inline int due_target(int first, int done) {
    return first != 0 && first == done + 1 ? first : 0;
}

}  // namespace framework
