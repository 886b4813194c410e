// The simulator's script parser over any bytes, then the game itself driven
// by what it parsed. The first byte picks the first screen and the device
// size; the rest is the script. Every line either reads as a command whose
// values are in range or gives a reason, and the game runs the commands for a
// bounded number of frames without a fault.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "driver/script.h"
#include "driver/simulator.h"
#include "framework/scene_flow.h"

namespace {

using Kind = driver::Command::Kind;

// Per input: ten seconds of game, a few hundred touch moves, a few hundred lines.
constexpr std::int64_t kMaxFrames = 600;
constexpr std::int64_t kMaxMoves = 400;
constexpr int kMaxLines = 300;

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{768, 1024}, {1080, 1920}, {1536, 2048}, {480, 800}};

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_script: %s\n", what);
    std::abort();
}

// The trace is not looked at: it is written into nothing.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

bool is_blank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return false;
    }
    return true;
}

void check_command(std::string_view line, const driver::Command& c) {
    switch (c.kind) {
        case Kind::nothing: {
            const std::string_view code = line.substr(0, line.find('#'));
            check(is_blank(code), "a line with a word reads as nothing");
            break;
        }
        case Kind::down:
        case Kind::move:
        case Kind::up:
        case Kind::cancel:
            check(std::isfinite(c.x) && std::isfinite(c.y), "a touch point is not finite");
            break;
        case Kind::moves:
            check(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.x2) &&
                      std::isfinite(c.y2),
                  "a move's end points are not finite");
            check(c.count >= 0 && c.count <= driver::kMaxCount, "a move count out of bounds");
            break;
        case Kind::key:
            check(c.count >= std::numeric_limits<int>::min() &&
                      c.count <= std::numeric_limits<int>::max(),
                  "a key code beyond int");
            break;
        case Kind::wait:
            check(c.count >= 0 && c.count <= static_cast<std::int64_t>(driver::kMaxWaitSeconds * 60),
                  "a wait out of bounds");
            break;
        case Kind::frames:
            check(c.count >= 0 && c.count <= driver::kMaxCount, "a frame count out of bounds");
            break;
        case Kind::get:
            check(!c.name.empty() && c.name.find_first_of("# \t\r\v\f") == std::string::npos,
                  "a node name that is empty or holds a comment or a space");
            break;
        case Kind::background:
        case Kind::foreground:
        case Kind::state:
        case Kind::tree:
        case Kind::tasks:
            break;
    }
}

// Parses a line, checks what came out and that a line ending changes nothing.
std::variant<driver::Command, driver::ParseError> parse_checked(std::string_view line) {
    auto parsed = driver::parse_line(line);
    if (const auto* c = std::get_if<driver::Command>(&parsed)) check_command(line, *c);
    if (const auto* e = std::get_if<driver::ParseError>(&parsed))
        check(!e->why.empty(), "an error with no reason");
    const auto ended = driver::parse_line(std::string(line) + "\r\n");
    check(ended.index() == parsed.index(), "a line ending changes whether a line reads");
    if (const auto* c = std::get_if<driver::Command>(&parsed)) {
        const auto& d = std::get<driver::Command>(ended);
        check(c->kind == d.kind && c->count == d.count && c->name == d.name,
              "a line ending changes the command");
    }
    return parsed;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < static_cast<size_t>(kMaxLines)) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::string_view> lines =
        lines_of(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    std::vector<std::variant<driver::Command, driver::ParseError>> parsed;
    parsed.reserve(lines.size());
    for (std::string_view line : lines) parsed.push_back(parse_checked(line));

    // Sorted, so a seed keeps its screen when screens are registered in another order.
    static const std::vector<std::string> screens = [] {
        std::vector<std::string> names = framework::screen_classes();
        std::sort(names.begin(), names.end());
        return names;
    }();
    if (screens.empty()) return 0;
    driver::Options options;
    options.start = screens[data[0] % screens.size()];
    const ScreenSize screen = kSizes[(data[0] / screens.size()) % std::size(kSizes)];
    options.screen_width = screen.width;
    options.screen_height = screen.height;

    NullBuffer nothing;
    std::ostream trace(&nothing);
    driver::Simulator simulator(options);
    simulator.launch(trace);
    std::int64_t frames_left = kMaxFrames, moves_left = kMaxMoves;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (const auto* c = std::get_if<driver::Command>(&parsed[i])) {
            // A wait beyond the frame budget is cut to what is left of it and ends
            // the run; a stroke beyond the move budget is left out.
            if (c->kind == Kind::wait || c->kind == Kind::frames) {
                if (c->count > frames_left) {
                    simulator.execute("frames " + std::to_string(frames_left), number);
                    break;
                }
                frames_left -= c->count;
            } else if (c->kind == Kind::moves) {
                if (c->count > moves_left) continue;
                moves_left -= c->count;
            }
        }
        if (!simulator.execute(lines[i], number)) break;
    }
    simulator.shutdown();
    return 0;
}
