// What the monkey knows of each screen class: which values `step` and
// `held_tool` may take together, and where each task's tool, working point
// and targets are, so that random play still gets through the screens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

/// One task of a level screen as the monkey plays it: press the tool, carry
/// its working point onto the targets, maybe tap a button afterwards.
struct MonkeyTask {
    int step = 0;
    /// The node a touch down must hit to pick the tool.
    std::string tool;
    /// The node whose box the screen tests against the targets; empty: the tool.
    std::string carrier;
    /// The targets, in the order the task works them.
    std::vector<std::string> targets;
    /// A node to tap once the tool has reached its target (the cuff's button).
    std::string button;
};

/// The `held_tool` values that may go with one value of `step`.
struct StepValues {
    int step = 0;
    std::vector<int> held;
};

/// Everything the monkey knows of one screen class.
struct ScreenRules {
    std::string screen;
    /// A level screen has `step` and `held_tool`; the menus have neither.
    bool level = false;
    /// Every allowed pair, in the order of play; a `step` not listed is not
    /// allowed at all.
    std::vector<StepValues> values;
    std::vector<MonkeyTask> tasks;
    /// Nodes worth tapping whatever the step (menu buttons, the back button).
    std::vector<std::string> buttons;
};

/// The rules of a screen class, or null for a class the monkey does not know.
const ScreenRules* rules_of(std::string_view screen_class);
/// The rules of all sixteen screen classes, in the order of the flow.
const std::vector<ScreenRules>& all_rules();

/// True when the screen may show `step` together with `held_tool`.
bool allowed(const ScreenRules& rules, int step, int held_tool);
/// How far into the screen `step` is: 1 for the first value of play, the
/// number of values for the last; 0 for a value not listed.
int progress_of(const ScreenRules& rules, int step);
/// The task open at `step`, or null.
const MonkeyTask* task_at(const ScreenRules& rules, int step);

}  // namespace sim
