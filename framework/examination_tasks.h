// An examination's tasks as a table: row k is step k, whose tool is held as
// k while it is dragged. Touch down asks only the open step's row; moves and
// the touch up go to the row of the tool in the hand.
#pragma once

#include <cstddef>

#include "engine/sprite.h"
#include "framework/hit.h"

namespace framework::examination {

/// One task of a screen S: the tool a touch down picks, and what each event does with it.
template <class S>
struct Task {
    engine::Sprite* S::*tool;
    void (*pick)(S&);  // touch down on the tool
    void (*move)(S&);  // every move while it is held
    void (*drop)(S&);  // touch up while it is held; null leaves it where it is, still held
    void (*touch_elsewhere)(S&) = nullptr;  // touch down off the tool in this step
};

/// Touch down: only the open step's tool can be picked; a touch off it goes
/// to the step's other button, if it has one.
template <class S, std::size_t N>
void touch_down(S& s, const Task<S> (&tasks)[N]) {
    if (s.step < 1 || s.step > static_cast<int>(N)) return;
    const Task<S>& task = tasks[s.step - 1];
    if (contains(s.*(task.tool), s.touch_point)) {
        task.pick(s);
    } else if (task.touch_elsewhere) {
        task.touch_elsewhere(s);
    }
}

/// A move: the tool in the hand, if any, follows.
template <class S, std::size_t N>
void touch_move(S& s, const Task<S> (&tasks)[N]) {
    if (s.held_tool < 1 || s.held_tool > static_cast<int>(N)) return;
    tasks[s.held_tool - 1].move(s);
}

/// The touch up: the tool in the hand, if any, is dropped.
template <class S, std::size_t N>
void touch_up(S& s, const Task<S> (&tasks)[N]) {
    if (s.held_tool < 1 || s.held_tool > static_cast<int>(N)) return;
    if (tasks[s.held_tool - 1].drop) tasks[s.held_tool - 1].drop(s);
}

}  // namespace framework::examination
