/*
 * Plays a script of text lines against a ScriptTarget, in step with frames that the caller runs.
 * Loading reads the whole file into memory; each call of run_until_wait then carries on from next_
 * and returns when a line asks for frames, which the caller runs before calling again. A line is
 * offered first to the player's own commands and then to the driver's parser. Meanwhile the hooks
 * set by the constructor keep the list of live screens that the query commands read.
 */
#include "player/script_runner.h"

#include <cstdio>
#include <fstream>
#include <variant>

#include "driver/inspect.h"
#include "driver/script.h"
#include "engine/director.h"
#include "engine/hooks.h"

namespace player {
namespace {

// The trace uses this as its frame counter; it reads 0 while no director exists.
std::uint64_t frames_now() {
    const engine::Director* director = engine::Director::existing();
    return director ? director->frames() : 0;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The line without its comment and the spaces around it.
std::string_view trimmed(std::string_view line) {
    // The comment is cut before the spaces, so those in front of the # go too. A shot's file name
    // therefore cannot contain a #.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

ScriptRunner::ScriptRunner(std::ostream& trace) : trace_(trace) {
    trace_.set_frame_counter(&frames_now);
    // Both callbacks capture this, so the runner must stay where it is until the destructor clears
    // them. The hooks are global and hold one callback each, so one runner at a time can follow
    // screens.
    engine::Hooks& hooks = engine::hooks();
    hooks.screen_constructed = [this](const engine::Layer& screen) {
        // The hook hands the screen over read-only; `get` and `state` read it later.
        screens_.push_back({const_cast<engine::Layer*>(&screen), screen.class_name()});
    };
    hooks.screen_released = [this](std::string_view name) {
        // Screens of one class go in the order they came: the oldest is the one leaving.
        for (auto it = screens_.begin(); it != screens_.end(); ++it) {
            if (it->name == name) {
                screens_.erase(it);
                break;
            }
        }
    };
}

ScriptRunner::~ScriptRunner() {
    engine::hooks().screen_constructed = nullptr;
    engine::hooks().screen_released = nullptr;
}

// Old lines are dropped only once the file has opened; after a failure they and next_ stay as they
// were.
bool ScriptRunner::load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "surgery: cannot read script '%s'\n", file.c_str());
        return false;
    }
    lines_.clear();
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
    next_ = 0;
    return true;
}

// The screen built last among those not yet released, or null when there is none.
engine::Layer* ScriptRunner::current_screen() const {
    return screens_.empty() ? nullptr : screens_.back().layer;
}

void ScriptRunner::fail(int number, const std::string& line, const std::string& why) {
    trace_.begin("error")
        .integer("line", number)
        .str("text", driver::strip_line_ending(line))
        .str("why", why);
    trace_.end();
    trace_.stream().flush();
    failed_ = true;
    // Moving to the end stops the loop in run_until_wait and makes finished() true.
    next_ = lines_.size();
}

// A count of zero or less does not end the loop, so 0 comes back only when the lines are used up.
std::int64_t ScriptRunner::run_until_wait(ScriptTarget& target) {
    while (next_ < lines_.size()) {
        // Numbers in messages start at 1. next_ moves on before the line is run, so fail and quit
        // can set it to the end without being overwritten.
        const int number = static_cast<int>(next_) + 1;
        const std::string& line = lines_[next_++];
        if (run_player_command(line, number, target)) continue;
        if (const std::int64_t frames = run_line(line, number, target); frames > 0) return frames;
    }
    return 0;
}

// Splits off the first word and trims the rest, so a file name may hold inner spaces. True means
// the line was dealt with, even by failing, and must not reach the simulator's parser.
bool ScriptRunner::run_player_command(const std::string& line, int number, ScriptTarget& target) {
    const std::string_view text = trimmed(line);
    size_t word_end = 0;
    while (word_end < text.size() && !is_space(text[word_end])) ++word_end;
    const std::string_view word = text.substr(0, word_end);
    const std::string_view rest = trimmed(text.substr(word_end));
    if (word == "shot") {
        if (rest.empty()) {
            fail(number, line, "shot takes a file name");
        } else if (!target.shot(std::string(rest))) {
            // Only reported: the script goes on and is not marked failed.
            std::fprintf(stderr, "surgery: line %d: the shot %.*s could not be saved\n", number,
                         static_cast<int>(rest.size()), rest.data());
        }
        return true;
    }
    if (word == "quit") {
        if (!rest.empty()) {
            fail(number, line, "quit takes nothing");
        } else {
            target.quit();
            next_ = lines_.size();
        }
        return true;
    }
    return false;
}

std::int64_t ScriptRunner::run_line(const std::string& line, int number, ScriptTarget& target) {
    auto parsed = driver::parse_line(line);
    if (const auto* error = std::get_if<driver::ParseError>(&parsed)) {
        fail(number, line, error->why);
        return 0;
    }
    const driver::Command& c = std::get<driver::Command>(parsed);
    using Kind = driver::Command::Kind;
    using engine::TouchPhase;
    switch (c.kind) {
        case Kind::nothing:
            break;
        case Kind::down:
            target.touch(TouchPhase::began, c.x, c.y, c.touch_id);
            break;
        case Kind::move:
            target.touch(TouchPhase::moved, c.x, c.y, c.touch_id);
            break;
        case Kind::up:
            target.touch(TouchPhase::ended, c.x, c.y, c.touch_id);
            break;
        case Kind::cancel:
            target.touch(TouchPhase::cancelled, c.x, c.y, c.touch_id);
            break;
        case Kind::moves:
            // Steps count from 1, so the starting point is not sent and the last step lands on the
            // end: 4 steps from x 0 to 100 touch 25, 50, 75 and 100. They are all sent in one go,
            // with no frame between them.
            for (std::int64_t i = 1; i <= c.count; ++i) {
                const double k = static_cast<double>(i) / static_cast<double>(c.count);
                target.touch(TouchPhase::moved, c.x + (c.x2 - c.x) * k, c.y + (c.y2 - c.y) * k,
                             c.touch_id);
            }
            break;
        case Kind::key:
            target.key(static_cast<int>(c.count));
            break;
        case Kind::wait:
        case Kind::frames:
            return c.count;
        case Kind::background:
            target.enter_background();
            break;
        case Kind::foreground:
            target.enter_foreground();
            break;
        case Kind::get: {
            engine::Layer* screen = current_screen();
            // A node is found only when there is a screen, so the screen can be dereferenced
            // below.
            engine::Node* node = screen ? driver::find_node(*screen, c.name) : nullptr;
            if (node) {
                driver::trace_node(trace_, *node, *screen);
            } else {
                trace_.begin("missing").str("name", c.name);
                trace_.end();
            }
            break;
        }
        case Kind::state:
            driver::trace_state(trace_, current_screen());
            break;
        case Kind::tree:
            if (engine::Layer* screen = current_screen()) driver::trace_tree(trace_, *screen);
            break;
        case Kind::tasks:
            driver::trace_tasks(trace_, current_screen());
            break;
    }
    // Answers are flushed before the caller runs any further frames.
    trace_.stream().flush();
    return 0;
}

}  // namespace player
