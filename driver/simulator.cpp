/*
 * Plays a text script against the real game and writes what happens as trace lines. launch() saves
 * the process-wide settings it replaces, installs observers on the engine and starts the game.
 * execute() then turns each script line into touches, keys, frames or inspection output, and
 * shutdown() silences the observers, tears the game down and puts the settings back. The observers
 * write into State through captured references, so they must be gone before State is destroyed.
 * run() chains the three steps for a whole script.
 */
#include "driver/simulator.h"

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/GameApplication.h"
#include "driver/fake_host.h"
#include "driver/inspect.h"
#include "driver/script.h"
#include "driver/trace.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/hooks.h"
#include "engine/jni_helper.h"
#include "engine/log.h"
#include "framework/design.h"
#include "framework/music.h"

namespace driver {
namespace {

using engine::Director;
using engine::Layer;
using engine::Node;

// Set early in launch() and cleared as the last act of shutdown(), so a second simulator can start
// only after the shared engine state has been restored.
const Simulator* g_launched = nullptr;

// Stamps every trace line, including those written before a director exists; such lines get frame
// 0.
std::uint64_t frames_now() {
    const Director* director = Director::existing();
    return director ? director->frames() : 0;
}

}  // namespace

// Everything that lives from launch() to shutdown(). The observers hold its address, so it stays
// in one heap allocation and is never moved.
struct Simulator::State {
    // The host's callback writes to the trace, so trace is declared before host: it is built first
    // and destroyed last.
    State(const Options& options, std::ostream& out)
        : trace(out),
          host(FakeHost::Options{options.host_methods, options.ad_available},
               [this](std::string_view method) {
                   trace.begin("host_call").str("method", method);
                   trace.end();
               }) {}

    /// A screen that has been constructed and not yet released, oldest first.
    struct LiveScreen {
        Layer* layer;
        std::string name;
    };

    // The youngest screen still alive, or null when there is none. While an old screen and its
    // successor are both alive, this is the successor.
    Layer* current_screen() const { return screens.empty() ? nullptr : screens.back().layer; }

    void run_frames(std::int64_t count);
    void touch(engine::TouchPhase phase, double x, double y, int id);
    void trace_audio(const engine::AudioCall& call);

    Trace trace;
    FakeHost host;
    // Counts the frames asked for, drawn or not. The trace takes its time from here and its frame
    // count from the director, so the two drift apart while the app is in the background.
    std::uint64_t slots = 0;
    std::vector<LiveScreen> screens;
    // Not owned: the audio backend holds the object. It may be used only until shutdown() replaces
    // that backend.
    engine::ObservedAudio* audio = nullptr;
    // This and the two fields below hold the values found at launch, for shutdown() to put back.
    int saved_music = 1;
    std::string saved_first_screen;
    std::string saved_assets_root;
};

void Simulator::State::run_frames(std::int64_t count) {
    // While the app is in the background the director runs nothing, but time passes.
    Director& director = Director::instance();
    for (std::int64_t i = 0; i < count; ++i) {
        // The clock moves before the frame is drawn, so whatever the frame traces carries the time
        // at its end: the first frame is slot 1, written as 0.017.
        trace.set_clock(++slots);
        director.draw_frame();
    }
}

// Each axis is scaled on its own: on a canvas 768 wide, x = 384 lands at half the visible width
// whatever the screen's shape. Without a view there is nothing to convert with, and the touch is
// dropped.
void touch_at_design_point(engine::TouchPhase phase, double x, double y, int id) {
    engine::Director& director = engine::Director::instance();
    if (!director.view()) return;
    // Design point to screen point to view pixel, as a finger on the device
    // would produce it; the engine converts it back like any touch.
    const engine::Size visible = director.visible_size();
    const engine::Vec2 point{static_cast<float>(x * visible.width / framework::kDesignWidth),
                             static_cast<float>(y * visible.height / framework::kDesignHeight)};
    director.handle_touch(phase, id, director.view()->convert_to_view(point));
}

void Simulator::State::touch(engine::TouchPhase phase, double x, double y, int id) {
    touch_at_design_point(phase, x, y, id);
}

// Splits the calls into two event names, so a reader can follow music and sound effects apart.
// Only the play and stop of a sound carry an id, which pairs them up.
void Simulator::State::trace_audio(const engine::AudioCall& call) {
    using Op = engine::AudioCall::Op;
    // pause_all and resume_all fall on the sound side.
    const bool music = call.op == Op::play_music || call.op == Op::pause_music || call.op == Op::resume_music;
    TraceLine& line = trace.begin(music ? "music" : "sound");
    switch (call.op) {
        case Op::play_music: line.str("op", "play").str("file", call.file).boolean("loop", call.loop); break;
        case Op::pause_music: line.str("op", "pause"); break;
        case Op::resume_music: line.str("op", "resume"); break;
        case Op::play:
            line.str("op", "play").str("file", call.file).boolean("loop", call.loop).integer("id", call.id);
            break;
        case Op::stop: line.str("op", "stop").integer("id", call.id); break;
        case Op::pause_all: line.str("op", "pause_all"); break;
        case Op::resume_all: line.str("op", "resume_all"); break;
    }
    trace.end();
}

Simulator::Simulator(Options options) : options_(std::move(options)) {}

Simulator::~Simulator() { shutdown(); }

std::uint64_t Simulator::slots() const { return state_ ? state_->slots : 0; }

// Throws when not launched, because there is no host to return a reference to; slots() answers 0
// in the same situation.
FakeHost& Simulator::host() {
    if (!state_) throw std::logic_error("the simulator is not launched");
    return state_->host;
}

// Lines are numbered from 1, and the first malformed one ends the script, though the game is still
// shut down properly. If a line throws, the simulator stays launched and the destructor does the
// cleaning up.
int Simulator::run(std::istream& script, std::ostream& trace) {
    launch(trace);
    int status = kFinished;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!execute(line, number)) {
            status = kMalformed;
            break;
        }
    }
    shutdown();
    return status;
}

void Simulator::launch(std::ostream& out) {
    // Both checks come before anything is changed, so a refused launch leaves the running
    // simulator untouched.
    if (state_) throw std::logic_error("the simulator is already launched");
    if (g_launched) throw std::logic_error("another simulator is still launched");
    g_launched = this;
    state_ = std::make_unique<State>(options_, out);
    State& s = *state_;
    Trace& trace = s.trace;
    trace.set_frame_counter(&frames_now);

    // Whatever an earlier run left behind goes first.
    if (Director::existing()) Director::reset();
    // The root is saved before it is replaced, and the caches are emptied in between so that
    // nothing loaded under the old root serves this run.
    s.saved_assets_root = engine::Assets::root();
    engine::Assets::clear_caches();
    engine::Assets::set_root(options_.assets);

    engine::set_debug_log_sink([&trace](std::string_view text) {
        trace.begin("log").str("text", text);
        trace.end();
    });
    engine::set_android_log_sink([&trace](engine::LogPriority prio, std::string_view tag,
                                          std::string_view text) {
        trace.begin("android_log").str("prio", engine::priority_name(prio)).str("tag", tag).str("text", text);
        trace.end();
    });
    engine::Assets::set_observer([&trace](std::string_view file) {
        trace.begin("asset_missing").str("file", file);
        trace.end();
    });
    std::unique_ptr<engine::ObservedAudio> audio;
    // Both kinds are ObservedAudio, so the observer below is attached in the same way whichever is
    // chosen.
    if (options_.record_audio) {
        audio = std::make_unique<engine::RecordingAudio>();
    } else {
        audio = std::make_unique<engine::ObservedAudio>();
    }
    // The listener is copied into the observer. It is called after the trace line is written, so
    // it finds the line already in the stream.
    audio->observer = [&s, listener = options_.audio_listener](const engine::AudioCall& call) {
        s.trace_audio(call);
        if (listener) listener(call);
    };
    // The raw pointer has to be taken here, since the next line moves ownership away and leaves
    // audio empty.
    s.audio = audio.get();
    engine::Audio::set_backend(std::move(audio));
    engine::JniHelper::set_lookup_observer(
        [&trace](std::string_view method, std::string_view signature, bool found) {
            trace.begin("host").str("method", method).str("sig", signature).boolean("found", found);
            trace.end();
        });

    engine::Hooks& hooks = engine::hooks();
    hooks.screen_constructed = [&s](const Layer& screen) {
        // The hook hands the screen over read-only; the simulator inspects it later.
        s.screens.push_back({const_cast<Layer*>(&screen), screen.class_name()});
        s.trace.begin("construct").str("screen", screen.class_name());
        s.trace.end();
    };
    // A name that matches no live screen removes nothing, but the release is traced all the same.
    hooks.screen_released = [&s](std::string_view name) {
        // Screens of one class go in the order they came: the oldest is the one leaving.
        for (auto it = s.screens.begin(); it != s.screens.end(); ++it) {
            if (it->name == name) {
                s.screens.erase(it);
                break;
            }
        }
        s.trace.begin("release").str("screen", name);
        s.trace.end();
    };
    hooks.fade_started = [&trace](engine::Scene& incoming) {
        trace.begin("fade").str("to", screen_of(incoming));
        trace.end();
    };
    hooks.scene_running = [&trace](engine::Scene& scene) {
        trace.begin("running").str("screen", screen_of(scene));
        trace.end();
    };

    // The music setting and first screen are replaced before the native start below, so the game
    // sees the options from its first moment.
    s.saved_music = MUSIC;
    MUSIC = options_.music;
    s.saved_first_screen = GameApplication::first_screen();
    GameApplication::first_screen() = options_.start;

    // The host's order: the native start hook, the GL attributes, then the view
    // and launching finished.
    engine::JniHelper::set_env(s.host.env());
    native_start(s.host.env());
    // Asked for after the start hook has run. If there is no application, the view is still
    // created and the two application calls are skipped.
    engine::Application* app = engine::Application::instance();
    if (app) app->init_gl_context_attrs();
    Director::instance().set_view(engine::GLView::create(
        "surgery-sim", {static_cast<float>(options_.screen_width), static_cast<float>(options_.screen_height)}));
    if (app) app->application_did_finish_launching();
}

// The whole line is parsed before anything acts on it, which is why a malformed line has no
// partial effect. An empty command succeeds and does nothing.
bool Simulator::execute(std::string_view text, int line_number) {
    if (!state_) throw std::logic_error("the simulator is not launched");
    State& s = *state_;
    auto parsed = parse_line(text);
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
        s.trace.begin("error").integer("line", line_number).str("text", strip_line_ending(text)).str("why", error->why);
        s.trace.end();
        // Flushed at once, so the error can be read before the simulator shuts down.
        s.trace.stream().flush();
        return false;
    }
    const Command& c = std::get<Command>(parsed);
    using Kind = Command::Kind;
    using engine::TouchPhase;
    engine::Application* app = engine::Application::instance();
    switch (c.kind) {
        case Kind::nothing: break;
        case Kind::down: s.touch(TouchPhase::began, c.x, c.y, c.touch_id); break;
        case Kind::move: s.touch(TouchPhase::moved, c.x, c.y, c.touch_id); break;
        case Kind::up: s.touch(TouchPhase::ended, c.x, c.y, c.touch_id); break;
        case Kind::cancel: s.touch(TouchPhase::cancelled, c.x, c.y, c.touch_id); break;
        // Sends count evenly spaced moves, leaving out the starting point: 4 moves from x = 100 to
        // 200 go to 125, 150, 175 and 200. No frame runs between them, so they all share one time
        // slot. A count of 0 sends none.
        case Kind::moves:
            for (std::int64_t i = 1; i <= c.count; ++i) {
                const double k = static_cast<double>(i) / static_cast<double>(c.count);
                s.touch(TouchPhase::moved, c.x + (c.x2 - c.x) * k, c.y + (c.y2 - c.y) * k, c.touch_id);
            }
            break;
        // Press and release arrive in the same time slot, with no frame between them.
        case Kind::key:
            Director::instance().handle_key(static_cast<int>(c.count), true);
            Director::instance().handle_key(static_cast<int>(c.count), false);
            break;
        case Kind::wait:
        case Kind::frames: s.run_frames(c.count); break;
        case Kind::background:
            if (app) app->application_did_enter_background();
            break;
        case Kind::foreground:
            if (app) app->application_will_enter_foreground();
            break;
        // Having no screen and having no node of that name both give a "missing" event.
        case Kind::get: {
            Layer* screen = s.current_screen();
            Node* node = screen ? find_node(*screen, c.name) : nullptr;
            if (node) {
                trace_node(s.trace, *node, *screen);
            } else {
                s.trace.begin("missing").str("name", c.name);
                s.trace.end();
            }
            break;
        }
        // state and tasks pass a null screen on to their trace functions, whereas tree writes
        // nothing without a screen.
        case Kind::state: trace_state(s.trace, s.current_screen()); break;
        case Kind::tree:
            if (Layer* screen = s.current_screen()) trace_tree(s.trace, *screen);
            break;
        case Kind::tasks: trace_tasks(s.trace, s.current_screen()); break;
    }
    return true;
}

// A second call returns at once, so the destructor can follow run() or an explicit shutdown.
void Simulator::shutdown() {
    if (!state_) return;
    State& s = *state_;
    // Nothing the teardown does is part of the run: silence every observer first.
    engine::hooks() = engine::Hooks{};
    // Sinks that do nothing swallow what the teardown logs; they are exchanged for empty ones once
    // it is over.
    engine::set_debug_log_sink([](std::string_view) {});
    engine::set_android_log_sink([](engine::LogPriority, std::string_view, std::string_view) {});
    engine::Assets::set_observer(nullptr);
    engine::JniHelper::set_lookup_observer(nullptr);
    // Has to happen while the backend still exists, because the pointer dangles once the backend
    // is replaced below.
    if (s.audio) s.audio->observer = nullptr;

    // The application and director go first, while the audio backend and the host's environment
    // are still in place for calls made during their destruction.
    delete engine::Application::instance();
    Director::reset();

    engine::Audio::set_backend(nullptr);
    engine::JniHelper::set_env(nullptr);
    engine::Assets::clear_caches();
    engine::Assets::set_root(s.saved_assets_root);
    engine::GLView::set_gl_context_attrs({});
    MUSIC = s.saved_music;
    GameApplication::first_screen() = s.saved_first_screen;
    engine::set_debug_log_sink({});
    engine::set_android_log_sink({});

    // The trace belongs to State, so it is flushed before State goes.
    s.trace.stream().flush();
    state_.reset();
    g_launched = nullptr;
}

}  // namespace driver
