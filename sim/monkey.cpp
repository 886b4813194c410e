#include "sim/monkey.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "driver/inspect.h"
#include "driver/trace.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/hooks.h"
#include "framework/scene_flow.h"
#include "sim/monkey_session.h"

namespace sim {
namespace monkey {

using engine::Director;

namespace {

/// Frames a session may take to let its last fade end before it is torn down.
constexpr int kSettleFrames = 600;

bool is_first_level_screen(std::string_view name) {
    const std::vector<std::string> starts = framework::chain_starts();
    return std::find(starts.begin(), starts.end(), name) != starts.end();
}

}  // namespace

MonkeyResult Session::run() {
    nodes_before_ = engine::Node::live_count();
    sim_.launch(trace_);
    install_watchers();
    while (alive()) {
        gesture();
        if (alive() && chance(0.5)) frames(between(1, 3));
    }
    finish();
    return std::move(result_);
}

// Playing: every line counts as one event.

void Session::line(const std::string& text) {
    if (!alive()) return;
    result_.script.push_back(text);
    ++result_.events;
    try {
        if (!sim_.execute(text, static_cast<int>(result_.events)))
            fail("the simulator refused \"" + text + "\"");
    } catch (const std::exception& e) {
        fail("\"" + text + "\" threw: " + e.what());
    }
    if (text == "background") background_ = true;
    if (text == "foreground") background_ = false;
    check();
}

void Session::frames(int count) {
    if (!alive() || count <= 0) return;
    // One line of the script, but checked after each of its frames.
    result_.script.push_back("frames " + std::to_string(count));
    ++result_.events;
    for (int i = 0; i < count && !stopped_; ++i) {
        try {
            sim_.execute("frames 1", static_cast<int>(result_.events));
        } catch (const std::exception& e) {
            fail(std::string("a frame threw: ") + e.what());
        }
        if (!background_) ++result_.frames;
        check();
    }
}

void Session::touch(const char* command, Point p, int finger) {
    line(std::string(command) + " " + driver::format_number(p.x) + " " +
         driver::format_number(p.y) + " " + std::to_string(finger));
}

void Session::down(Point p, int finger) {
    fingers_down_[finger] = true;
    finger_at_[finger] = p;
    touch("down", p, finger);
}

void Session::move(Point p, int finger) {
    finger_at_[finger] = p;
    touch("move", p, finger);
}

void Session::up(Point p, int finger) {
    fingers_down_[finger] = false;
    touch("up", p, finger);
}

void Session::cancel(Point p, int finger) {
    fingers_down_[finger] = false;
    touch("cancel", p, finger);
}

void Session::lift(Point at, int finger) {
    // Mostly lifted; sometimes cancelled by the system; sometimes left on the glass.
    const double r = uniform(0, 1);
    if (r < 0.85) {
        up(at, finger);
    } else if (r < 0.93) {
        cancel(at, finger);
    }
}

// Watching and checking.

void Session::install_watchers() {
    // The simulator's own observers stay in front: its trace is unchanged.
    engine::Hooks& hooks = engine::hooks();
    hooks.screen_constructed = [this, before = hooks.screen_constructed](const Layer& screen) {
        if (before) before(screen);
        on_constructed(screen);
    };
    hooks.screen_released = [this, before = hooks.screen_released](std::string_view name) {
        if (before) before(name);
        on_released(name);
    };
    hooks.fade_started = [this, before = hooks.fade_started](engine::Scene& incoming) {
        if (before) before(incoming);
        on_fade(incoming);
    };
    // Whatever path the play takes, every file a screen asks for is in the build.
    engine::Assets::set_observer([this, before = engine::Assets::observer()](std::string_view file) {
        if (before) before(file);
        fail("asset missing: " + std::string(file));
    });
    audio_ = dynamic_cast<engine::RecordingAudio*>(&engine::Audio::backend());
    if (audio_) {
        audio_->observer = [this, before = audio_->observer](const engine::AudioCall& call) {
            if (before) before(call);
            on_audio(call);
        };
    }
    // The first screen was built during launch, before the watchers were in.
    if (engine::Scene* scene = Director::instance().running_scene()) {
        for (const auto& child : scene->children()) {
            if (child->kind() == engine::NodeKind::layer) {
                const auto& layer = static_cast<const Layer&>(*child);
                if (!layer.class_name().empty()) on_constructed(layer);
            }
        }
    }
    if (audio_ && !live_.empty()) {
        for (const engine::AudioCall& call : audio_->take_calls()) on_audio(call);
    }
    check();
}

void Session::on_constructed(const Layer& screen) {
    live_.push_back({&screen, screen.class_name(), {}});
    ++result_.entered[screen.class_name()];
}

void Session::on_released(std::string_view name) {
    // Screens of one class leave in the order they came.
    const auto it = std::find_if(live_.begin(), live_.end(),
                                 [name](const LiveScreen& s) { return s.name == name; });
    if (it == live_.end()) {
        fail("released a screen never built: " + std::string(name));
        return;
    }
    for (unsigned id : it->loops) {
        if (!audio_) break;
        const auto playing = audio_->looping().find(id);
        if (playing != audio_->looping().end()) {
            fail("looping effect " + std::to_string(id) + " (\"" + playing->second +
                 "\") still plays after " + it->name + " was released");
        }
    }
    live_.erase(it);
}

void Session::on_fade(engine::Scene& incoming) {
    engine::Scene* outgoing = Director::instance().running_scene();
    if (!outgoing) return;
    const std::string from(driver::screen_of(*outgoing));
    const std::string to(driver::screen_of(incoming));
    const framework::FlowRow* row = framework::flow_of(from);
    const bool forward = (row && row->forward && to == row->forward) ||
                         (from == "Level_Screen" && is_first_level_screen(to));
    if (!forward) return;
    ++result_.completed[from];
    // The outgoing screen is the older of the two of its class.
    const auto it = std::find_if(live_.begin(), live_.end(),
                                 [&from](const LiveScreen& s) { return s.name == from; });
    if (it != live_.end() && it->last_task_step > 0) {
        int& last = result_.last_step[from];
        last = std::max(last, it->last_task_step);
    }
}

void Session::on_audio(const engine::AudioCall& call) {
    // A looping effect belongs to the screen built last: outside a fade it is
    // the only one; during a fade only timers run, and a leak of the old
    // screen's is still caught when the new one goes.
    if (call.op == engine::AudioCall::Op::play && call.loop && !live_.empty())
        live_.back().loops.push_back(call.id);
}

void Session::check() {
    if (stopped_) return;
    const Director& director = Director::instance();
    const size_t expected = director.fade() ? 2 : 1;
    if (live_.size() != expected) {
        std::string names;
        for (const LiveScreen& s : live_) names += " " + s.name;
        fail(std::to_string(live_.size()) + " screens alive (" +
             (director.fade() ? "during" : "outside") + " a fade):" + names);
        return;
    }
    for (LiveScreen& s : live_) {
        check_level_screen(s);
        if (stopped_) return;
    }
}

void Session::check_level_screen(LiveScreen& s) {
    // A level screen is one with steps; the menus show no ints at all.
    bool has_step = false, has_held = false;
    const int step = int_member(*s.layer, "step", has_step);
    int_member(*s.layer, "held_tool", has_held);
    if (!has_step && !has_held) return;
    if (!has_step || !has_held) {
        fail(s.name + " does not show both step and held_tool");
        return;
    }
    const engine::OpenTask task = s.layer->open_task();
    if (task.step != step) {
        fail(s.name + " publishes step " + std::to_string(task.step) + " while it shows step " +
             std::to_string(step));
        return;
    }
    // The monkey plays by node name, and so does anyone reading the tasks.
    std::vector<const std::string*> named = {&task.tool, &task.probe};
    for (const std::string& t : task.targets) named.push_back(&t);
    for (const std::string* name : named) {
        if (name->empty()) continue;
        const engine::Node* node = driver::find_node(*const_cast<Layer*>(s.layer), *name);
        if (!node || node->parent() != s.layer) {
            fail(s.name + " publishes " + *name + " at step " + std::to_string(step) +
                 ", which is no node of the screen");
            return;
        }
    }
    int& furthest = result_.furthest[s.name];
    if (!task.tool.empty()) {
        s.last_task_step = task.step;
        furthest = std::max(furthest, task.step);
    }
}

void Session::finish() {
    if (sim_.launched()) {
        const bool checking = !stopped_;
        const auto settle = [this](const std::string& text) {
            try {
                sim_.execute(text, static_cast<int>(result_.events) + 1);
            } catch (const std::exception& e) {
                fail("\"" + text + "\" threw while settling: " + e.what());
            }
        };
        // Let the last fade end, then let the last screen go the way the host
        // would end the game, with the watchers still listening.
        if (background_) settle("foreground");
        for (int i = 0; i < kSettleFrames && Director::instance().fade(); ++i) settle("frames 1");
        if (Director::instance().fade()) {
            if (checking) fail("a fade never ended");
        } else {
            Director::instance().run_with_scene(engine::Scene::create());
            if (checking && !live_.empty()) {
                std::string names;
                for (const LiveScreen& s : live_) names += " " + s.name;
                fail("screens never released:" + names);
            }
        }
        sim_.shutdown();
        if (checking && !stopped_) {
            const long left = engine::Node::live_count() - nodes_before_;
            if (left != 0)
                fail(std::to_string(left) + " nodes more than before launch once the game is over");
        }
    }
}

void Session::fail(std::string what) {
    if (stopped_) return;
    stopped_ = true;
    result_.failures.push_back(
        {result_.events, sim_.launched() ? current_name() : "(the game is over)", std::move(what)});
}

}  // namespace monkey

std::uint64_t session_seed(std::uint64_t seed, std::uint64_t index) {
    // splitmix64 of the pair: neighbouring sessions play unrelated games.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + index + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

MonkeyResult play_monkey(const MonkeyOptions& options) {
    monkey::Session session(options);
    return session.run();
}

std::string replay_script(const MonkeyOptions& options, const MonkeyResult& result) {
    std::ostringstream out;
    const driver::Options& g = options.game;
    out << "# monkey session, seed " << options.seed << ", " << result.events << " lines\n";
    out << "# surgery-sim --start " << g.start << " --screen " << g.screen_width << "x"
        << g.screen_height << " --music " << g.music << " --host "
        << (g.host_methods ? "all" : "none") << " --assets " << g.assets << " SCRIPT\n";
    for (const MonkeyFailure& f : result.failures) {
        out << "# failed after command " << f.event << " on " << f.screen << ": " << f.what << "\n";
    }
    for (const std::string& l : result.script) out << l << "\n";
    return out.str();
}

}  // namespace sim
