// surgery-monkey: plays seeded random sessions of the whole game, one after
// the other, starting on each screen of the flow in turn and from the title
// screen through whole chains, and reports what it found.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "driver/options.h"
#include "framework/scene_flow.h"
#include "sim/monkey.h"

namespace {

// Splits the command line between this program and the game's own option parser, builds a list of
// starting screens and plays sessions from it in rotation until the event budget is used up. Each
// session's result is merged into totals per screen, and failures are printed as they occur. The
// table comes last because its "last task" column needs the results of the whole run. The exit
// status is 0 without failures, 1 with some and 2 for bad options.
const char* kUsage =
    "usage: surgery-monkey [--events N] [--seed N] [--session N] [--start CLASS|all] [--dump DIR]\n"
    "                      [--screen WxH] [--music N] [--host all|none] [--assets DIR]\n"
    "  --events N    script commands in all (default 100000)\n"
    "  --seed N      seed of the whole run (default 1)\n"
    "  --session N   commands a session (default 3000; five times that from the title screen)\n"
    "  --start CLASS every session starts there (default all: each screen in turn, then a\n"
    "                long session from the title screen through whole chains)\n"
    "  --dump DIR    write the script of each failed session to DIR, to replay with surgery-sim";

// Accepts only text that is a non-negative number to its end: for "12x" std::stoll uses 2 of 3
// characters, so it is refused. Text that is no number or is too large makes std::stoll throw,
// which also returns false. `value` is written only on success, so a default survives a refusal.
bool parse_count(const std::string& text, std::int64_t& value) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < 0) return false;
        value = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// The first screen of every session in turn; the chain session last.
struct Start {
    std::string screen;
    // Gives the session five times the usual number of commands.
    bool chain;
};

}  // namespace

int main(int argc, char** argv) {
    std::int64_t events = 100000;
    std::int64_t seed = 1;
    std::int64_t session_events = 3000;
    std::string start = "all";
    std::string dump;
    std::vector<std::string> game_args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage << '\n';
            return 0;
        }
        const bool ours = arg == "--events" || arg == "--seed" || arg == "--session" ||
                          arg == "--start" || arg == "--dump";
        // Every option except help is read as a pair, including those passed on to the game, so a
        // last option without a value stops here.
        if (i + 1 >= argc) {
            std::cerr << "surgery-monkey: option " << arg << " needs a value\n";
            return 2;
        }
        const std::string value = argv[++i];
        if (!ours) {
            game_args.push_back(arg);
            game_args.push_back(value);
            continue;
        }
        bool ok = true;
        if (arg == "--events") ok = parse_count(value, events);
        if (arg == "--seed") ok = parse_count(value, seed);
        // Zero is refused here because the session loop ends only when `played` reaches `events`,
        // and sessions without commands could leave it where it is.
        if (arg == "--session") ok = parse_count(value, session_events) && session_events > 0;
        if (arg == "--start") {
            start = value;
            ok = start == "all" || framework::find_screen(start);
        }
        if (arg == "--dump") dump = value;
        if (!ok) {
            std::cerr << "surgery-monkey: malformed value '" << value << "' for " << arg << '\n';
            return 2;
        }
    }
    auto parsed = driver::parse_command_line(game_args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "surgery-monkey: " << *error << '\n';
        return 2;
    }
    const driver::Options game = std::get<driver::CommandLine>(parsed).options;

    std::vector<Start> starts;
    if (start == "all") {
        for (const std::string& screen : framework::flow_screens()) starts.push_back({screen, false});
        starts.push_back({"HelloWorld", true});
    } else {
        // A start named on the command line is never a chain, so even HelloWorld gets sessions of
        // the normal length.
        starts.push_back({start, false});
    }

    const auto began = std::chrono::steady_clock::now();
    std::int64_t played = 0, frames = 0, sessions = 0, failed = 0;
    std::map<std::string, int> entered, completed, last_step;
    // How far each session got on each level screen, to count once the run
    // has shown which task is each screen's last.
    std::vector<std::map<std::string, int>> furthest;
    while (played < events) {
        // Sessions take the starts in rotation: with 10 starts, session 9 is the last entry and
        // session 10 begins again at the first.
        const Start& s = starts[static_cast<size_t>(sessions) % starts.size()];
        sim::MonkeyOptions options;
        options.game = game;
        options.game.start = s.screen;
        // The seed depends only on the run's seed and the session's index, so neither the start
        // nor earlier results change it. The seed printed for a failure is this derived one, not a
        // value for --seed.
        options.seed = sim::session_seed(static_cast<std::uint64_t>(seed),
                                         static_cast<std::uint64_t>(sessions));
        // The last session is cut to what is left of the budget. With the defaults a chain session
        // asks for 15000 commands, but gets 4000 if 96000 have been played.
        options.events = std::min(events - played, s.chain ? session_events * 5 : session_events);
        const sim::MonkeyResult result = sim::play_monkey(options);
        // Adds what was really played, so a session stopped early by a failure leaves its unused
        // commands to later sessions.
        played += result.events;
        frames += result.frames;
        for (const auto& [name, n] : result.entered) entered[name] += n;
        for (const auto& [name, n] : result.completed) completed[name] += n;
        // The highest value wins, since sessions may have completed the same screen with different
        // steps as their last task.
        for (const auto& [name, n] : result.last_step)
            last_step[name] = std::max(last_step[name], n);
        furthest.push_back(result.furthest);
        for (const sim::MonkeyFailure& f : result.failures) {
            ++failed;
            std::cout << "session " << sessions << " (seed " << options.seed << ", start "
                      << s.screen << "): failed after command " << f.event << " on " << f.screen
                      << ": " << f.what << '\n';
            if (!dump.empty()) {
                // Named by the derived seed to keep the scripts of different sessions apart. The
                // directory has to exist already, as opening the stream does not create it.
                const std::string path = dump + "/monkey-" + std::to_string(options.seed) + ".sim";
                std::ofstream(path) << sim::replay_script(options, result);
                std::cout << "  replay: surgery-sim --start " << s.screen << " --screen "
                          << game.screen_width << "x" << game.screen_height << " --music "
                          << game.music << " --host " << (game.host_methods ? "all" : "none")
                          << " --assets " << game.assets << " " << path << '\n';
            }
        }
        ++sessions;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // "last task": sessions that got to the screen's last task at least once,
    // the last being the one open when the screen was completed; "-" for the
    // menus, which publish none.
    std::map<std::string, int> last_task;
    std::set<std::string> levels;
    for (const auto& session : furthest) {
        for (const auto& [name, n] : session) {
            levels.insert(name);
            // A screen no session completed has a last step of 0 and is not counted. With a last
            // step of 4 and sessions that got to 4, 2 and 4, the count is 2.
            if (last_step[name] > 0 && n >= last_step[name]) ++last_task[name];
        }
    }
    std::printf("%-16s %8s %10s %10s\n", "screen", "built", "last task", "completed");
    for (const std::string& screen : framework::flow_screens()) {
        // Looking up a screen that was never built or completed inserts a zero, so each screen of
        // the flow gets a row. The temporary string behind c_str() lives until the printf call is
        // over.
        std::printf("%-16s %8d %10s %10d\n", screen.c_str(), entered[screen],
                    levels.count(screen) ? std::to_string(last_task[screen]).c_str() : "-",
                    completed[screen]);
    }
    // Play time takes 60 frames as one second, so 216000 frames are shown as 1.0 h. The seconds
    // after it are real time, measured around the sessions only.
    std::printf(
        "surgery-monkey: %lld events, %lld sessions, %lld frames (%.1f h of play), %.1f s, %lld "
        "failures\n",
        static_cast<long long>(played), static_cast<long long>(sessions),
        static_cast<long long>(frames), static_cast<double>(frames) / 60 / 3600, seconds,
        static_cast<long long>(failed));
    return failed == 0 ? 0 : 1;
}
