// The game as an Android host drives it, through the calls of its GL surface,
// its touch and key handlers and its activity's pause and resume. Loading the
// library starts the game's native side; the first size of the surface
// launches it; a later new surface only makes the GL objects again.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/event_dispatcher.h"
#include "engine/geometry.h"

namespace native_game {

class FrameRenderer;

/// MotionEvent.getActionMasked() values the game takes.
enum AndroidAction {
    kActionDown = 0,
    kActionUp = 1,
    kActionMove = 2,
    kActionCancel = 3,
    kActionPointerDown = 5,
    kActionPointerUp = 6
};
/// KeyEvent.KEYCODE_BACK.
inline constexpr int kKeycodeBack = 4;

/// The touch phase of an Android action; nothing for the actions the game ignores.
std::optional<engine::TouchPhase> touch_phase(int action);

class Game {
public:
    /// Seconds on a clock that never goes back.
    using Clock = std::function<double()>;
    /// A frame never steps more than this, however long the last one took.
    static constexpr double kMaxStep = 0.25;
    /// Nor more than this many of the game's frames.
    static constexpr int kMaxFramesPerStep = 4;

    /// A game drawn by `renderer`, timed by `clock` (the steady clock if empty).
    explicit Game(std::unique_ptr<FrameRenderer> renderer, Clock clock = {});
    /// Ends the game and leaves the engine as a fresh process has it.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// The library was loaded: the native start hook, then the GL attribute query.
    void start(JNIEnv* env);
    /// A new GL context is current.
    void surface_created();
    /// The surface's size in pixels; the first call launches the game on a view of it.
    void surface_changed(int width, int height);
    /// Steps by the time since the last frame (or the fixed step) and draws.
    void draw_frame();
    /// A touch of Android's `action` at surface pixel (x, y).
    void touch(int action, int pointer_id, float x, float y);
    /// A key was released.
    void key_up(int key_code);
    /// The activity was paused.
    void pause();
    /// The activity was resumed.
    void resume();
    /// Reads the game's files from `folder` from now on.
    void set_asset_folder(std::string folder);
    /// Every frame steps `seconds`; zero or less measures the time again.
    void set_fixed_step(double seconds);

    /// Launching has finished.
    bool launched() const { return launched_; }
    /// Game frames run so far.
    std::uint64_t frames() const;

private:
    std::unique_ptr<FrameRenderer> renderer_;
    Clock clock_;
    bool started_ = false;
    bool launched_ = false;
    bool paused_ = false;
    bool has_context_ = false;
    engine::Size surface_;  // the surface's pixels, which the view is fitted into
    double fixed_step_ = 0;
    std::optional<double> last_frame_;
    double owed_ = 0;  // game time the clock has given and no frame has run yet
};

}  // namespace native_game
