// The monkey: seeded random play of the real game through the simulator.
// It works the task the screen it is on publishes (the tool that may be
// picked, its working point and its targets, by node name), taps the named
// nodes of the screen, drags between them, presses keys, waits, uses several
// fingers at once, cancels touches and sends the app to the background and
// back; after every event and every frame it checks that the game still
// holds together:
//   - a level screen shows `step` and `held_tool`, publishes the step it
//     shows, and names only nodes it has in its task;
//   - one screen lives outside a fade and two during one;
//   - no looping effect still plays once the screen that started it is gone;
//   - at the end every screen built has been released and the node count is
//     back where it was before launch.
// A session stops at its first failure; its script replays it in surgery-sim.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "driver/options.h"

namespace sim {

/// How one monkey session is played.
struct MonkeyOptions {
    /// The game's own settings: the first screen, the device, MUSIC, the host.
    driver::Options game;
    std::uint64_t seed = 1;
    /// Script lines to play (a wait is one line, however long).
    std::int64_t events = 2000;
};

/// The first thing found wrong in a session.
struct MonkeyFailure {
    /// The script command after which it was seen (1 is the first).
    std::int64_t event = 0;
    /// The screen the monkey was on.
    std::string screen;
    std::string what;
};

/// What a session did and found.
struct MonkeyResult {
    std::int64_t events = 0;
    std::int64_t frames = 0;
    /// Screens built, by class.
    std::map<std::string, int> entered;
    /// Forward changes made, by the class that was left.
    std::map<std::string, int> completed;
    /// The highest step each level screen published a tool for, by class
    /// (0 when it never did); menus are not listed.
    std::map<std::string, int> furthest;
    /// The step of the last task each completed screen published before it
    /// went forward, by class: its last task.
    std::map<std::string, int> last_step;
    /// Empty when all went well; otherwise the one failure that ended it.
    std::vector<MonkeyFailure> failures;
    /// Every line played, in order.
    std::vector<std::string> script;
};

/// The seed of session `index` of a run seeded with `seed`.
std::uint64_t session_seed(std::uint64_t seed, std::uint64_t index);

/// Plays one session. Only one may run at a time (it launches a Simulator).
MonkeyResult play_monkey(const MonkeyOptions& options);

/// The session as a surgery-sim script, its settings and failure in comments.
std::string replay_script(const MonkeyOptions& options, const MonkeyResult& result);

}  // namespace sim
