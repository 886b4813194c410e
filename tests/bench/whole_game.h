// One whole game as a simulator script, for the benchmarks and the memory
// tool: the title screen's play button, the four patients' chains as the
// end-to-end scenarios play them, and the back key home to the title screen.
// Also the busy moments of the screens, one script a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

/// The script lines of a scenario file below the scenario folder, without
/// its header, comments and expectations.
std::vector<std::string> scenario_script(const std::string& relative_path);

/// Every line of one whole game, title to title, on the 768 x 1024 screen.
std::vector<std::string> whole_game_script();

/// The screens a whole game shows, in the order they become the running one.
std::vector<std::string> whole_game_screens();

/// Runs the whole game once through the simulator, tracing to nowhere.
/// Returns the frame slots it took (sixtieths of a second).
std::uint64_t play_whole_game(const std::vector<std::string>& script);

/// Runs the whole game once and checks it went where it should: empty when
/// it did, otherwise what went wrong.
std::string check_whole_game(const std::vector<std::string>& script);

/// A screen at its busiest: the script that starts it and brings it there.
struct BusyMoment {
    std::string screen;
    std::vector<std::string> script;
    /// Where the finger is held at the end of the script, if it is still down.
    std::optional<std::pair<double, double>> held;
};

/// The busy moment of every screen, from the scripts in the busy/ folder.
std::vector<BusyMoment> busy_moments();

/// The screen classes of the game, in flow order.
std::vector<std::string> screen_classes();

}  // namespace bench
