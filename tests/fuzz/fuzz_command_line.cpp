// The simulator's and the player's command lines over any arguments (the
// input split at zero bytes): each either gives a message saying what is
// wrong or settings that are all in range, and parsing is the same each time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "framework/scene_flow.h"
#include "player/options.h"
#include "driver/options.h"

namespace {

// Aborts instead of returning a failure, because the fuzzer takes the abort as a crash and keeps
// the input that caused it; the message is printed first since nothing after the abort runs.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_command_line: %s\n", what);
    std::abort();
}

// At most this many arguments: more only repeats what fewer reach.
constexpr size_t kMaxArgs = 16;

// A zero byte ends an argument, even an empty one, while a tail without a zero counts only if it
// holds something: "a", 0, 0, "b" gives "a", "" and "b", but "a", 0 gives just "a". Bytes after
// the sixteenth argument are dropped.
std::vector<std::string> arguments(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size && args.size() < kMaxArgs; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty() && args.size() < kMaxArgs) args.push_back(arg);
    return args;
}

void check_sim(const std::vector<std::string>& args) {
    const auto parsed = driver::parse_command_line(args);
    // Compares only which alternative came out, message or settings, not what it holds.
    check(parsed.index() == driver::parse_command_line(args).index(), "sim: a second parse differs");
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        check(!message->empty(), "sim: a refusal with no message");
        return;
    }
    const driver::CommandLine& cl = std::get<driver::CommandLine>(parsed);
    check(cl.options.screen_width > 0 && cl.options.screen_height > 0, "sim: a screen of no size");
    check(framework::find_screen(cl.options.start) != nullptr, "sim: an unknown first screen");
    check(!cl.options.assets.empty(), "sim: no asset folder");
}

// The same refusal-or-settings rule as for the simulator, with upper limits on the sizes and the
// scale as well.
void check_player(const std::vector<std::string>& args) {
    const auto parsed = player::parse_command_line(args);
    check(parsed.index() == player::parse_command_line(args).index(),
          "player: a second parse differs");
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        check(!message->empty(), "player: a refusal with no message");
        return;
    }
    const player::Options& o = std::get<player::CommandLine>(parsed).options;
    check(o.screen_width > 0 && o.screen_height > 0 && o.screen_width <= 8192 &&
              o.screen_height <= 8192,
          "player: a screen size out of range");
    // Both ends are allowed, so a scale of exactly 0 or 4 passes.
    check(std::isfinite(o.window_scale) && o.window_scale >= 0 && o.window_scale <= 4,
          "player: a window scale out of range");
    check(o.frames >= 0, "player: a negative frame count");
    check(framework::find_screen(o.start) != nullptr, "player: an unknown first screen");
    check(!o.assets.empty(), "player: no asset folder");
}

}  // namespace

// Both parsers get the same list. An empty input gives an empty list, so a command line with no
// arguments is tried too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = arguments(data, size);
    check_sim(args);
    check_player(args);
    return 0;
}
