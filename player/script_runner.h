// Plays a simulator script in the window: each line is read by the
// simulator's own parser and carried out between frames at simulated time,
// so a script runs the same here as headless. Two more commands belong to the
// player: `shot FILE.png` saves a picture of the game's screen and `quit`
// ends the session. `get`, `state` and `tree` answer on standard output in
// the simulator's trace format.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "driver/trace.h"
#include "engine/event_dispatcher.h"
#include "engine/layer.h"

namespace player {

/// The player's side of each script command.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    /// A touch event at a design point (768 × 1024, origin bottom left).
    virtual void touch(engine::TouchPhase phase, double x, double y, int id) = 0;
    /// A key pressed and released.
    virtual void key(int code) = 0;
    virtual void enter_background() = 0;
    virtual void enter_foreground() = 0;
    /// Saves the game's screen as it is now; false when it could not be saved.
    virtual bool shot(const std::string& file) = 0;
    virtual void quit() = 0;
};

class ScriptRunner {
public:
    /// Starts following the screens the game builds (before the game launches).
    explicit ScriptRunner(std::ostream& trace);
    /// Stops following them.
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Reads the script; false, with a message on standard error, when it cannot.
    bool load(const std::string& file);

    /// Carries out lines until one asks for frames or the script ends; returns
    /// the frames due (0 at the end). A malformed line writes an `error` event,
    /// ends the script and marks it failed.
    std::int64_t run_until_wait(ScriptTarget& target);
    /// Stamps what is traced with the frame slots run so far.
    void set_clock(std::uint64_t slots) { trace_.set_clock(slots); }

    bool finished() const { return next_ >= lines_.size(); }
    bool failed() const { return failed_; }

private:
    struct LiveScreen {
        engine::Layer* layer;
        std::string name;
    };

    // The player's own commands; false when the line is none of them.
    bool run_player_command(const std::string& line, int number, ScriptTarget& target);
    // Carries out one simulator command; returns the frames it asks for.
    std::int64_t run_line(const std::string& line, int number, ScriptTarget& target);
    void fail(int number, const std::string& line, const std::string& why);
    engine::Layer* current_screen() const;

    driver::Trace trace_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    bool failed_ = false;
    std::vector<LiveScreen> screens_;
};

}  // namespace player
