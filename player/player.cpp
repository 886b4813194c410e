/*
 * Runs a session from SDL start-up to teardown, keeping the game's clock apart from the screen's.
 * Start-up sets the global asset root, sound, hooks and JNI environment, opens the window, then
 * lets the application launch. The loop turns real time into fixed steps, and a step runs the due
 * script lines before one director frame. Drawing happens at most once per pass, from a draw list
 * rebuilt from the director's state. Script commands come back in through the target methods at
 * the end, and quit_ is the flag that stops the loop. Teardown undoes the globals, because the
 * hook and the renderer's decoder point into this object.
 */
#include "player/player.h"

#include <GLES2/gl2.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "app/GameApplication.h"
#include "driver/inspect.h"
#include "driver/simulator.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/hooks.h"
#include "engine/jni_helper.h"
#include "engine/sprite.h"
#include "framework/music.h"
#include "player/image_loader.h"
#include "player/mixer_audio.h"
#include "player/window.h"

namespace player {
namespace {

using engine::Director;

constexpr double kStepSeconds = 1.0 / 60;
// After a stall (a dragged window, a slow disk) the game skips ahead rather
// than racing through the backlog.
constexpr int kMaxStepsPerLoop = 4;
// The most real time one pass may add to the backlog. It is worth about 15 steps, well over the
// cap of 4, so a long stall still ends in the branch that drops the backlog.
constexpr double kMaxLag = 0.25;
constexpr double kReportSeconds = 2;
// Decoding beside the game and the renderer's own threads, not instead of them.
constexpr int kImageThreads = 2;

// The ticks are unsigned, so `from` must not be later than `to`; the difference would wrap to a
// huge number.
double seconds_between(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

Player::Player(Options options) : options_(std::move(options)) {}

// After run() this is a second pass that finds the pointers empty and sdl_ false; it does the real
// work only when run() was not called.
Player::~Player() {
    shut_down();
}

int Player::run() {
    if (!start()) {
        shut_down();
        return 1;
    }
    loop();
    // Read before shut_down(), which destroys script_.
    const bool failed = script_ && script_->failed();
    shut_down();
    return failed ? 2 : 0;
}

// Returning false may leave things half built; run() then calls shut_down(), so nothing is undone
// here.
bool Player::start() {
    // Tells SDL that the program has its own main; it has to come before SDL_Init.
    SDL_SetMainReady();
    // A finger is handled as a finger; the mouse never pretends to be one.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "surgery: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    // Set only once SDL_Init has succeeded, so that shut_down() quits SDL only if it was started.
    sdl_ = true;
    IMG_Init(IMG_INIT_PNG);

    engine::Assets::set_root(options_.assets);
    if (options_.mute) MUSIC = 0;
    GameApplication::first_screen() = options_.start;
    if (!options_.script.empty()) {
        script_ = std::make_unique<ScriptRunner>(std::cout);
        // A script that does not load ends the session before a window is opened.
        if (!script_->load(options_.script)) return false;
    }
    engine::Audio::set_backend(std::make_unique<MixerAudio>());
    // A new screen's pictures are decoded while the fade still shows the old one.
    images_ = std::make_unique<ImageLoader>(engine::Assets::source(), kImageThreads);
    // The new hook keeps a copy of the one already installed and calls it first, so both see the
    // screen. It captures this, so shut_down() has to clear it before the player goes away.
    engine::Hooks& hooks = engine::hooks();
    hooks.screen_constructed = [this,
                                earlier = hooks.screen_constructed](const engine::Layer& screen) {
        if (earlier) earlier(screen);
        prefetch_images(screen);
    };

    // The host's order: the native start hook, the GL attributes, the surface
    // and its view, then launching finished.
    engine::JniHelper::set_env(host_.env());
    native_start(host_.env());
    engine::Application* app = engine::Application::instance();
    if (app) app->init_gl_context_attrs();
    const engine::Size screen{static_cast<float>(options_.screen_width),
                              static_cast<float>(options_.screen_height)};
    window_ = Window::open(screen, options_.window_scale, !options_.fast);
    if (!window_) return false;
    std::fprintf(stderr, "surgery: %dx%d screen, drawn with %s\n", options_.screen_width,
                 options_.screen_height, window_->renderer_name().c_str());
    // Pictures decoded ahead come from the loader; the rest are decoded on the spot.
    renderer_ = std::make_unique<render::Renderer>(
        [loader = images_.get()](const std::string& name, render::Image& image) {
            DecodedImage decoded;
            if (!loader->take(name, decoded)) return render::decode_asset(name, image);
            image.rgba = std::move(decoded.rgba);
            image.width = decoded.width;
            image.height = decoded.height;
            return true;
        });
    // Needs a current GL context, hence after Window::open.
    if (!renderer_->create_gl_objects()) return false;
    Director::instance().set_view(engine::GLView::create("surgery", screen));
    if (app) app->application_did_finish_launching();
    return true;
}

// Keeps the names as well as requesting them: release_old_images() needs to know what the newest
// screen uses.
void Player::prefetch_images(const engine::Layer& screen) {
    // The hook hands the screen over read-only; listing its children sorts them.
    screen_images_ = engine::images_in(const_cast<engine::Layer&>(screen));
    images_->prefetch(screen_images_);
}

// Keeps the pictures of both the screen built last and the running scene, since these need not be
// the same. When they are, names simply appear twice in the list.
void Player::release_old_images() {
    std::vector<std::string> keep = screen_images_;
    if (engine::Scene* scene = Director::instance().running_scene()) {
        for (std::string& name : engine::images_in(*scene)) keep.push_back(std::move(name));
    }
    renderer_->keep_only_images(keep);
    images_->forget_except(keep);
}

// Runs after a failed start, after the loop and again from the destructor, so every step has to
// cope with having nothing to undo.
void Player::shut_down() {
    // The game goes first: its screens still report to the script's hooks.
    if (engine::Application* app = engine::Application::instance()) delete app;
    if (Director::existing()) Director::reset();
    engine::hooks().screen_constructed = nullptr;
    script_.reset();
    engine::Audio::set_backend(nullptr);
    engine::JniHelper::set_env(nullptr);
    // The renderer's decoder holds a bare pointer to the image loader, so the renderer goes before
    // images_.
    renderer_.reset();
    images_.reset();
    window_.reset();
    if (sdl_) {
        IMG_Quit();
        SDL_Quit();
        sdl_ = false;
    }
}

// `behind` carries the unspent fraction of a step from pass to pass, so game speed does not depend
// on the drawing rate. In fast mode the clock is ignored and each pass makes one step.
void Player::loop() {
    Uint64 last = SDL_GetPerformanceCounter();
    report_start_ = last;
    double behind = 0;  // game time owed to the clock
    while (!quit_) {
        for (SDL_Event event; SDL_PollEvent(&event);) handle_event(event);
        if (quit_) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = seconds_between(last, now);
        last = now;
        int steps = 1;
        if (!options_.fast) {
            behind += std::min(elapsed, kMaxLag);
            // A pass after 40 ms with nothing owed gives 2 steps (33.3 ms) and leaves about 6.7 ms
            // in `behind`.
            steps = static_cast<int>(behind / kStepSeconds);
            if (steps > kMaxStepsPerLoop) {
                steps = kMaxStepsPerLoop;
                // After 110 ms, 6 steps are owed: 4 run, and the other 2 are forgotten along with
                // the fraction.
                behind = 0;
            } else {
                behind -= steps * kStepSeconds;
            }
        }
        for (int i = 0; i < steps && !quit_; ++i) step();
        report_steps_ += steps;
        if (host_.close_requested()) quit_ = true;
        if (quit_) break;
        // Tested after the steps, so game time goes on while the window is minimised; only drawing
        // is skipped, and the sleep keeps the loop from spinning.
        if (minimised_) {
            SDL_Delay(10);
            continue;
        }
        // No game frame since the last picture: nothing new to show.
        if (steps == 0) {
            SDL_Delay(1);
            continue;
        }
        draw_window();
        if (options_.show_fps) report_fps(seconds_between(now, SDL_GetPerformanceCounter()));
        // Without vsync (or with none to be had) sleep until the next step is due.
        if (!options_.fast) {
            // What is left of the current step, less the time this pass has used. With 4 ms in
            // `behind` and 3 ms spent, 9.7 ms remain and the delay is 8 ms, waking a little early
            // because SDL_Delay can oversleep. The 2 ms threshold also keeps the subtraction of 1
            // from wrapping below zero.
            const double wait =
                kStepSeconds - behind - seconds_between(now, SDL_GetPerformanceCounter());
            if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000) - 1);
        }
    }
}

// The wait after the last line still counts as running.
bool Player::script_running() const {
    return script_ && (!script_->finished() || frames_due_ > 0);
}

void Player::step() {
    if (script_ && frames_due_ == 0 && !script_->finished()) {
        // The script calls back into this object here, and the result is how many steps to wait.
        // This step counts as the first: a wait of 30 drops to 29 below, and the next lines run 30
        // steps from now.
        frames_due_ = script_->run_until_wait(*this);
        // A malformed line ends the session, as it ends a headless run.
        if (script_->failed()) quit_ = true;
        if (quit_) return;
    }
    if (frames_due_ > 0) --frames_due_;
    ++slots_;
    if (script_) script_->set_clock(slots_);
    // While the app is in the background the director runs nothing, but time passes.
    Director::instance().draw_frame();
    // Counts steps, not drawn pictures. The limit is checked to be positive before the cast, so a
    // negative one cannot turn into a huge unsigned number.
    if (options_.frames > 0 && slots_ >= static_cast<std::uint64_t>(options_.frames)) quit_ = true;
}

void Player::draw_window() {
    const bool fading = Director::instance().fade() != nullptr;
    // True only on the first draw after a fade ends, so the release happens once per fade.
    if (fading_ && !fading) release_old_images();
    fading_ = fading;
    draw_list_.build(Director::instance());
    renderer_->draw(draw_list_, window_->drawable_width(), window_->drawable_height(),
                    window_->placement());
    window_->present();
    if (options_.show_fps && !first_frame_shown_) {
        first_frame_shown_ = true;
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        std::fprintf(stderr, "surgery: first frame at %.6f\n",
                     static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
    }
}

// Called once per drawn picture; it gathers figures until two seconds have passed, then prints and
// starts afresh. 120 pictures with 0.6 s of work in 2 s read as 60.0 fps and 5.00 ms. The count is
// raised on entry, so the average never divides by zero.
void Player::report_fps(double loop_seconds) {
    ++report_frames_;
    report_work_ += loop_seconds;
    report_worst_ = std::max(report_worst_, loop_seconds);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double span = seconds_between(report_start_, now);
    if (span < kReportSeconds) return;
    std::string_view screen = "-";
    if (engine::Scene* scene = Director::instance().running_scene())
        screen = driver::screen_of(*scene);
    std::fprintf(stderr,
                 "surgery: %.1f fps, %.1f game frames/s, loop %.2f ms (worst %.2f), "
                 "%d records (%d skipped), %d quads in %d draw calls, %zu textures, %.*s\n",
                 report_frames_ / span, report_steps_ / span, 1000 * report_work_ / report_frames_,
                 1000 * report_worst_, renderer_->stats().records,
                 renderer_->stats().skipped_records, renderer_->stats().quads,
                 renderer_->stats().draw_calls, renderer_->texture_count(),
                 static_cast<int>(screen.size()), screen.data());
    report_start_ = now;
    report_frames_ = report_steps_ = 0;
    report_work_ = report_worst_ = 0;
}

void Player::touch(engine::TouchPhase phase, double x, double y, int id) {
    driver::touch_at_design_point(phase, x, y, id);
}

// Press and release arrive in the same step, with no game frame between them.
void Player::key(int code) {
    Director::instance().handle_key(code, true);
    Director::instance().handle_key(code, false);
}

// The flag makes repeated calls harmless to the application: it hears of each change once, and of
// a return only after a departure.
void Player::enter_background() {
    if (in_background_) return;
    in_background_ = true;
    if (engine::Application* app = engine::Application::instance())
        app->application_did_enter_background();
}

void Player::enter_foreground() {
    if (!in_background_) return;
    in_background_ = false;
    if (engine::Application* app = engine::Application::instance())
        app->application_will_enter_foreground();
}

// Returns false if the framebuffer is incomplete, the surface cannot be made or the file cannot be
// saved; the GL objects are deleted in every case.
bool Player::shot(const std::string& file) {
    const int w = options_.screen_width, h = options_.screen_height;
    // The picture at the game's own screen size, whatever the window's size:
    // drawn into a texture of its own and read back.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    SDL_Surface* surface =
        ok ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (surface) {
        // The draw list is shared with draw_window(), which rebuilds it before its own draw, so a
        // shot taken in the middle of a step does not disturb the next picture.
        draw_list_.build(Director::instance());
        renderer_->draw(draw_list_, w, h, Placement{});
        // The cast comes first so that the product is worked out in size_t: 1536 x 2048 x 4 is
        // 12,582,912 bytes.
        std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL's rows run upwards; the screen is opaque, whatever blending left in alpha.
        auto* pixels = static_cast<Uint8*>(surface->pixels);
        for (int y = 0; y < h; ++y) {
            // Picture row 0 comes from the last GL row: with h = 2048, y = 0 reads row 2047.
            const unsigned char* from = &rows[static_cast<size_t>(h - 1 - y) * w * 4];
            // Steps by the surface's pitch, which may be wider than w * 4.
            Uint8* to = pixels + y * surface->pitch;
            for (int x = 0; x < w * 4; x += 4) {
                to[x] = from[x], to[x + 1] = from[x + 1], to[x + 2] = from[x + 2];
                to[x + 3] = 255;
            }
        }
        ok = IMG_SavePNG(surface, file.c_str()) == 0;
        if (!ok) std::fprintf(stderr, "surgery: %s: %s\n", file.c_str(), IMG_GetError());
        SDL_FreeSurface(surface);
    } else {
        ok = false;
    }
    // Unbound before it is deleted, so later drawing goes to the default framebuffer again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return ok;
}

}  // namespace player
