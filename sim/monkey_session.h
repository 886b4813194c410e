// The monkey's session, shared by the files that make it up: how it plays
// (monkey_play.cpp) and how it drives and watches the game (monkey.cpp).
// Only those two include it.
#pragma once

#include <optional>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "driver/simulator.h"
#include "engine/audio.h"
#include "engine/layer.h"
#include "sim/monkey.h"

namespace sim::monkey {

using engine::Layer;

constexpr double kDesignWidth = 768;
constexpr double kDesignHeight = 1024;
constexpr int kFingers = 3;

struct Point {
    double x = 0, y = 0;
};
inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

/// A node's box in design units.
struct Box {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    Point centre() const { return {(min_x + max_x) / 2, (min_y + max_y) / 2}; }
};

/// A screen that has been built and not yet released, the looping effects
/// it started and the step of the last task it published with a tool.
struct LiveScreen {
    const Layer* layer = nullptr;
    std::string name;
    std::vector<unsigned> loops;
    int last_task_step = 0;
};

/// A stream that swallows the trace: the monkey reads the game directly.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

/// One monkey session: a Simulator, a seeded stream of gestures, and the
/// watchers that check the game after every line and frame.
class Session {
public:
    explicit Session(const MonkeyOptions& options)
        : options_(options), sim_(options.game), rng_(options.seed), trace_(&null_buffer_) {}

    MonkeyResult run();

private:
    // Playing: each of these is one script line, checked after every frame.
    void line(const std::string& text);
    void frames(int count);
    void down(Point p, int finger);
    void move(Point p, int finger);
    void up(Point p, int finger);
    void cancel(Point p, int finger);
    void touch(const char* command, Point p, int finger);
    bool alive() const { return !stopped_ && result_.events < options_.events; }

    // What to do next.
    void gesture();
    void task_drag(const engine::OpenTask& task);
    void carry_to(const std::string& target, Point offset, int finger, Point& at);
    void random_drag();
    void random_tap();
    void tap(const std::string& name);
    /// A tap on one of the screen's named nodes (a menu's buttons, mostly).
    void tap_named();
    void several_fingers(const engine::OpenTask* task);
    void cancelled_touch(const engine::OpenTask* task);
    void stray_event();
    void key();
    void lifecycle();
    void wait_some();
    void lift(Point at, int finger);

    // Reading the screen the monkey is on.
    Layer* current() const {
        return live_.empty() ? nullptr : const_cast<Layer*>(live_.back().layer);
    }
    std::string current_name() const { return live_.empty() ? std::string() : live_.back().name; }
    /// What the current screen publishes may be done now; no tool when nothing may.
    engine::OpenTask open_task() const;
    std::optional<Box> box_of(const std::string& name) const;
    /// Not parked far off the screen.
    bool on_screen(const std::string& name) const;
    std::vector<std::string> named_nodes() const;
    int int_member(const Layer& screen, std::string_view name, bool& found) const;
    /// The screen has a tool in the hand.
    bool holding() const;

    // Chance and choice.
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    Point inside(const Box& box);
    /// One of `names`, which is not empty.
    const std::string& pick(const std::vector<std::string>& names);
    int free_finger();

    // Watching and checking.
    void install_watchers();
    void on_constructed(const Layer& screen);
    void on_released(std::string_view name);
    void on_fade(engine::Scene& incoming);
    void on_audio(const engine::AudioCall& call);
    void check();
    void check_level_screen(LiveScreen& screen);
    void finish();
    void fail(std::string what);

    MonkeyOptions options_;
    driver::Simulator sim_;
    std::mt19937_64 rng_;
    NullBuffer null_buffer_;
    std::ostream trace_;
    MonkeyResult result_;
    std::vector<LiveScreen> live_;
    engine::RecordingAudio* audio_ = nullptr;
    bool fingers_down_[kFingers] = {};
    Point finger_at_[kFingers];
    bool background_ = false;
    bool stopped_ = false;
    long nodes_before_ = 0;
};

}  // namespace sim::monkey
