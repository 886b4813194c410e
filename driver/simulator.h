// The headless simulator: the real game on the real engine with no window and
// no sound device, driven by a script at a fixed 60 frames a second and
// traced one JSON line per event.
//
// It drives process-wide engine state (the director, the application, the
// hooks), so only one Simulator may be launched at a time; when it shuts down
// it leaves that state as it found it, and the next one starts clean.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "driver/options.h"
#include "engine/event_dispatcher.h"

class FakeHost;

namespace driver {

class Simulator {
public:
    explicit Simulator(Options options = {});
    /// Shuts down if still launched.
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Exit status of a script that ran to its end.
    static constexpr int kFinished = 0;
    /// Exit status after a malformed line.
    static constexpr int kMalformed = 2;

    /// Launches the game, runs every line of `script` and shuts down, tracing
    /// to `trace`. Returns kFinished, or kMalformed after a malformed line.
    int run(std::istream& script, std::ostream& trace);

    // Step by step, for callers that look at the trace between lines.

    /// Installs the observers and starts the game the way the host does.
    void launch(std::ostream& trace);
    /// Runs one script line. A malformed one writes an `error` event naming
    /// `line_number` and returns false; nothing of it runs.
    bool execute(std::string_view line, int line_number);
    /// Ends the game and restores the engine; the trace is flushed.
    void shutdown();

    /// Between launch() and shutdown().
    bool launched() const { return state_ != nullptr; }
    /// Frame slots requested so far (sixtieths of a second since launch).
    std::uint64_t slots() const;
    /// The host activity the game talks to, between launch() and shutdown()
    /// (a fault test makes one of its methods throw).
    FakeHost& host();

private:
    struct State;
    Options options_;
    std::unique_ptr<State> state_;
};

/// A finger on the device at a design point of the 768 x 1024 canvas.
void touch_at_design_point(engine::TouchPhase phase, double x, double y, int id);

}  // namespace driver
