/*
 * Drives the engine from the host's surface, input and lifecycle calls. start() makes the
 * application, and the first valid surface size after it launches the game; until then touches,
 * keys, pause and resume do nothing. draw_frame() turns clock time into whole game frames by way
 * of owed_ and then has the renderer draw the director's state. The launched_ and paused_ flags
 * keep an engine notification from being sent twice in a row.
 */
#include "android/native_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "android/frame_renderer.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/jni_helper.h"
#include "engine/log.h"
#include "render/renderer.h"

namespace native_game {
namespace {

using engine::Director;
using engine::TouchPhase;

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The game's frame interval and a fixed step are the same number in float
// and double; a frame is due when this little is still missing.
constexpr double kStepSlack = 1e-6;

}  // namespace

std::optional<TouchPhase> touch_phase(int action) {
    switch (action) {
        case kActionDown:
        case kActionPointerDown:
            return TouchPhase::began;
        case kActionMove:
            return TouchPhase::moved;
        case kActionUp:
        case kActionPointerUp:
            return TouchPhase::ended;
        case kActionCancel:
            return TouchPhase::cancelled;
        default:
            return std::nullopt;
    }
}

Game::Game(std::unique_ptr<FrameRenderer> renderer, Clock clock)
    : renderer_(std::move(renderer)), clock_(clock ? std::move(clock) : Clock(&steady_seconds)) {}

Game::~Game() {
    delete engine::Application::instance();
    if (Director::existing()) Director::reset();
    engine::JniHelper::set_env(nullptr);
}

void Game::start(JNIEnv* env) {
    // A second start would run native_start() again and make another application.
    if (started_) return;
    started_ = true;
    native_start(env);
    if (engine::Application* app = engine::Application::instance()) app->init_gl_context_attrs();
}

void Game::surface_created() {
    has_context_ = true;
    renderer_->context_created();
}

void Game::surface_changed(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("surface of %dx%d pixels refused", width, height);
        return;
    }
    renderer_->surface_resized(width, height);
    surface_ = {static_cast<float>(width), static_cast<float>(height)};
    // The renderer learns every valid size, but the launch happens once. A size that arrives
    // before start() is recorded without launching.
    if (launched_ || !started_) return;
    launched_ = true;
    Director& director = Director::instance();
    // The view has to be set before the application launches: it makes a 768 by 1024 one of its
    // own when the director has none.
    director.set_view(
        engine::GLView::create("surgery", {static_cast<float>(width), static_cast<float>(height)}));
    if (engine::Application* app = engine::Application::instance())
        app->application_did_finish_launching();
    // Time spent launching is not played: the next draw_frame() finds no earlier frame and counts
    // 0 seconds.
    last_frame_.reset();
}

void Game::draw_frame() {
    if (launched_) {
        const double now = clock_();
        double elapsed = fixed_step_;
        if (elapsed <= 0) elapsed = last_frame_ ? now - *last_frame_ : 0;
        last_frame_ = now;
        // The clamp also turns a clock that went back into 0 seconds rather than negative time.
        owed_ += std::clamp(elapsed, 0.0, kMaxStep);
        Director& director = Director::instance();
        const double interval = director.animation_interval();
        int steps = 0;
        // With an interval of 1/60 s, 0.04 s owed runs two frames and leaves about 0.0067 s for
        // later calls; 0.25 s runs four and the rest is dropped below.
        while (owed_ + kStepSlack >= interval && steps < kMaxFramesPerStep) {
            director.draw_frame();
            owed_ -= interval;
            ++steps;
        }
        // After a stall the game skips ahead rather than racing through the backlog.
        if (steps == kMaxFramesPerStep) owed_ = 0;
    }
    if (has_context_) renderer_->draw(launched_ ? &Director::instance() : nullptr);
}

void Game::touch(int action, int pointer_id, float x, float y) {
    if (!launched_) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::log("touch refused: pointer %d at (%g, %g)", pointer_id, x, y);
        return;
    }
    const std::optional<TouchPhase> phase = touch_phase(action);
    if (!phase) return;
    // The game's view is drawn fitted into the surface; a finger on the
    // surface is a point of that view.
    Director& director = Director::instance();
    const render::Placement placement = render::fit(director.view()->frame_size(), surface_);
    // This undoes the fit: with an offset of 100 and a scale of 2, surface x 300 becomes view x
    // 100.
    const engine::Vec2 view{(x - placement.x) / placement.scale,
                            (y - placement.y) / placement.scale};
    director.handle_touch(*phase, pointer_id, view);
}

void Game::key_up(int key_code) {
    if (!launched_ || key_code != kKeycodeBack) return;
    Director& director = Director::instance();
    // The host reports only the release, so the game is given a press and a release together.
    director.handle_key(engine::kKeyBack, true);
    director.handle_key(engine::kKeyBack, false);
}

void Game::pause() {
    if (!launched_ || paused_) return;
    paused_ = true;
    if (engine::Application* app = engine::Application::instance())
        app->application_did_enter_background();
}

void Game::resume() {
    if (!launched_ || !paused_) return;
    paused_ = false;
    // The time spent paused is not played.
    last_frame_.reset();
    owed_ = 0;
    if (engine::Application* app = engine::Application::instance())
        app->application_will_enter_foreground();
}

void Game::set_asset_folder(std::string folder) {
    engine::Assets::set_root(std::move(folder));
}

void Game::set_fixed_step(double seconds) {
    // NaN, infinity, zero and negative steps all become 0, which draw_frame() takes as the sign to
    // measure time.
    fixed_step_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    last_frame_.reset();
}

std::uint64_t Game::frames() const {
    const Director* director = Director::existing();
    return director ? director->frames() : 0;
}

}  // namespace native_game
