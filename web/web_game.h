// The game as a web page runs it: the simulator's start-up, trace and host
// driven by the page instead of a script. The page steps it one 1/60 s frame
// at a time, hands it touches in view pixels and keys, tells it when the tab
// is hidden or shown, and hears every trace line and every audio call.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "driver/simulator.h"
#include "engine/audio.h"
#include "engine/event_dispatcher.h"

namespace web {

/// Hands each finished line written to it to a callback (without the newline).
class LineBuffer : public std::streambuf {
public:
    using Sink = std::function<void(std::string_view line)>;
    explicit LineBuffer(Sink sink) : sink_(std::move(sink)) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void take(char c);
    Sink sink_;
    std::string line_;
};

class WebGame {
public:
    /// Hears one trace line, a JSON object.
    using TraceSink = std::function<void(std::string_view line)>;
    /// Hears one audio call as the game makes it; effect ids are the trace's.
    using AudioSink = std::function<void(const engine::AudioCall& call)>;

    WebGame(TraceSink trace, AudioSink audio);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    /// Starts the game on a screen of `width` × `height` device pixels with
    /// the assets in `asset_dir`. Only the first call does anything.
    bool start(int width, int height, const std::string& asset_dir);
    /// The class of the first screen when not the title (before start()).
    void set_first_screen(std::string screen) { first_screen_ = std::move(screen); }
    bool started() const { return sim_ != nullptr; }

    /// One frame of 1/60 s (time passes but nothing runs while in the background).
    void frame();
    /// A touch event at a view pixel (origin top left, y down).
    void touch(engine::TouchPhase phase, int id, float x, float y);
    /// A key pressed or released (the page's back key is engine::kKeyBack).
    void key(int code, bool pressed);
    /// The tab was hidden; a second call while hidden does nothing.
    void enter_background();
    /// The tab is shown again.
    void enter_foreground();
    /// Runs one simulator command (`state`, `get NAME`, `tree`, `wait S`, ...);
    /// its answer arrives as trace lines. False for a malformed line.
    bool command(std::string_view line);

private:
    LineBuffer buffer_;
    std::ostream out_;
    AudioSink audio_;
    std::unique_ptr<driver::Simulator> sim_;
    std::string first_screen_;
    int lines_ = 0;
    bool background_ = false;
};

}  // namespace web
