// Random play on each screen of the flow and from the title screen through
// whole chains, checked after every event and every frame (see
// sim/monkey.h for what is checked). A failure leaves the session's script
// in the test's temporary folder, to replay with surgery-sim.
#include "sim/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

constexpr std::uint64_t kSeed = 20240601;

/// Where the sessions of one test start, how much they play, and on what device.
struct MonkeyCase {
    const char* name;
    const char* start;
    /// Sessions played in any case, and at most while play has not yet got
    /// where it should (see PlaysWithoutFault).
    int sessions;
    int max_sessions;
    int events;
    int screen_width = 768;
    int screen_height = 1024;
};

/// The game's screen classes, kept for the life of the test program: the
/// cases name them.
const std::vector<std::string>& screens() {
    static const std::vector<std::string> names = framework::flow_screens();
    return names;
}

std::vector<MonkeyCase> cases() {
    std::vector<MonkeyCase> all;
    for (const std::string& screen : screens()) {
        all.push_back({screen.c_str(), screen.c_str(), 2, 10, 3000});
    }
    all.push_back({"chains", "HelloWorld", 3, 8, 12000});
    all.push_back({"chains_on_a_phone", "HelloWorld", 1, 8, 12000, 1080, 1920});
    return all;
}

void PrintTo(const MonkeyCase& c, std::ostream* out) {
    *out << c.sessions << " to " << c.max_sessions << " sessions of " << c.events
         << " commands from " << c.start << " on " << c.screen_width << "x" << c.screen_height;
}

/// What the sessions of one test did between them.
struct Played {
    std::map<std::string, int> completed, furthest;

    /// Where play must get to show it really plays: on its own screen the
    /// monkey works every task the screen publishes and leaves it forwards;
    /// through the chains it plays every patient. Empty once it has.
    std::string missing(const MonkeyCase& c) {
        if (std::string(c.start) == "HelloWorld" && std::string(c.name) != "HelloWorld") {
            for (const std::string& first : framework::chain_starts()) {
                if (furthest[first] == 0) return "never played " + first;
            }
        } else if (completed[c.start] == 0) {
            return std::string("never got through ") + c.start;
        }
        return {};
    }
};

class Monkey : public testing::TestWithParam<MonkeyCase> {};

TEST_P(Monkey, PlaysWithoutFault) {
    const MonkeyCase& c = GetParam();
    Played played;
    for (int i = 0; i < c.max_sessions && (i < c.sessions || !played.missing(c).empty()); ++i) {
        sim::MonkeyOptions options;
        options.game.start = c.start;
        options.game.screen_width = c.screen_width;
        options.game.screen_height = c.screen_height;
        options.seed = sim::session_seed(kSeed, static_cast<std::uint64_t>(i));
        options.events = c.events;
        const sim::MonkeyResult result = sim::play_monkey(options);
        for (const auto& [name, n] : result.completed) played.completed[name] += n;
        for (const auto& [name, n] : result.furthest)
            played.furthest[name] = std::max(played.furthest[name], n);
        // The last task is the one open when the screen went forward.
        for (const auto& [name, n] : result.last_step) {
            EXPECT_GE(result.furthest.at(name), n) << name;
            EXPECT_GT(n, 0) << name;
        }
        for (const sim::MonkeyFailure& f : result.failures) {
            const std::string path = testing::TempDir() + "monkey-" + c.name + "-" +
                                     std::to_string(options.seed) + ".sim";
            std::ofstream(path) << sim::replay_script(options, result);
            ADD_FAILURE() << "session " << i << " (seed " << options.seed << ") after command "
                          << f.event << " on " << f.screen << ": " << f.what
                          << "\n  replay: surgery-sim --start " << c.start << " "
                          << "--screen " << c.screen_width << "x" << c.screen_height << " " << path;
        }
        if (result.failures.empty()) {
            EXPECT_EQ(result.events, c.events) << "session " << i << " ended early";
        }
    }
    EXPECT_EQ(played.missing(c), "") << "the monkey's play went nowhere";
}

INSTANTIATE_TEST_SUITE_P(Screens, Monkey, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<MonkeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Stand-in level screens with a tool and a target, each publishing its task
// in its own way: the monkey must work a sound task and catch a wrong one.
int g_tool_downs = 0;
int g_target_moves = 0;

enum class Publish { sound, nothing, ghost_target, other_step, no_held_tool, nested_probe };

class StandInScreen : public engine::Layer {
public:
    explicit StandInScreen(Publish kind) : kind_(kind) {}

    bool init() override {
        if (!Layer::init()) return false;
        tool_ = add_box("tool", 100, 100, this);
        target_ = add_box("target", 600, 800, this);
        add_box("tip", 0, 0, tool_);
        auto listener = engine::TouchListener::create();
        // The tool is in the hand from a touch down on it to the touch's end.
        listener->on_touch_began = [this](const engine::Touch& t) {
            if (tool_->bounding_box().contains_point(at(t))) {
                ++g_tool_downs;
                held_tool_ = 1;
            }
            return true;
        };
        listener->on_touch_moved = [this](const engine::Touch& t) {
            if (held_tool_ && target_->bounding_box().contains_point(at(t))) ++g_target_moves;
        };
        listener->on_touch_ended = [this](const engine::Touch&) { held_tool_ = 0; };
        listener->on_touch_cancelled = [this](const engine::Touch&) { held_tool_ = 0; };
        engine::Director::instance().dispatcher().add_listener(listener, this);
        return true;
    }
    void visit_ints(const IntVisitor& visit) const override {
        visit("step", 1);
        if (kind_ != Publish::no_held_tool) visit("held_tool", held_tool_);
    }
    engine::OpenTask open_task() const override {
        switch (kind_) {
            case Publish::nothing:
                return {1, "", "", {}};
            case Publish::ghost_target:
                return {1, "tool", "", {"no_such_target"}};
            case Publish::other_step:
                return {2, "tool", "", {"target"}};
            case Publish::nested_probe:
                return {1, "tool", "tip", {"target"}};
            default:
                return {1, "tool", "", {"target"}};
        }
    }

private:
    static engine::Node* add_box(const char* name, float x, float y, engine::Node* parent) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->set_name(name);
        node->set_content_size({60, 60});
        node->set_anchor_point({0.5f, 0.5f});
        node->set_position(x, y);
        parent->add_child(node, 1);
        return node.get();
    }
    engine::Vec2 at(const engine::Touch& t) const {
        return convert_to_node_space(engine::Director::instance().convert_to_gl(t.view_location));
    }

    Publish kind_;
    int held_tool_ = 0;
    engine::Node* tool_ = nullptr;
    engine::Node* target_ = nullptr;
};

struct StandIn {
    const char* screen;
    framework::SceneFactory factory;
    /// What the monkey must report.
    const char* failure;
};

const StandIn kStandIns[] = {
    {"Monkey_Ghost",
     [] { return framework::scene_of(new StandInScreen(Publish::ghost_target), "Monkey_Ghost"); },
     "Monkey_Ghost publishes no_such_target at step 1, which is no node of the screen"},
    {"Monkey_Other_Step",
     [] {
         return framework::scene_of(new StandInScreen(Publish::other_step), "Monkey_Other_Step");
     },
     "Monkey_Other_Step publishes step 2 while it shows step 1"},
    {"Monkey_No_Held",
     [] { return framework::scene_of(new StandInScreen(Publish::no_held_tool), "Monkey_No_Held"); },
     "Monkey_No_Held does not show both step and held_tool"},
    // The monkey reads boxes of the screen's own children only.
    {"Monkey_Nested",
     [] { return framework::scene_of(new StandInScreen(Publish::nested_probe), "Monkey_Nested"); },
     "Monkey_Nested publishes tip at step 1, which is no node of the screen"},
};

/// What one session on a stand-in did to its tool and target.
struct Worked {
    sim::MonkeyResult result;
    int tool_downs = 0;
    int target_moves = 0;
};

Worked play_on(const char* screen, framework::SceneFactory factory) {
    framework::register_screen(screen, factory);
    g_tool_downs = g_target_moves = 0;
    sim::MonkeyOptions options;
    options.game.start = screen;
    options.seed = kSeed;
    options.events = 1000;
    Worked w{sim::play_monkey(options), 0, 0};
    w.tool_downs = g_tool_downs;
    w.target_moves = g_target_moves;
    return w;
}

TEST(MonkeyReadsTheTasks, WorksThePublishedToolOntoItsTarget) {
    const Worked sound = play_on("Monkey_Sound", [] {
        return framework::scene_of(new StandInScreen(Publish::sound), "Monkey_Sound");
    });
    // The same screen with nothing published is only touched at random.
    const Worked idle = play_on("Monkey_Idle", [] {
        return framework::scene_of(new StandInScreen(Publish::nothing), "Monkey_Idle");
    });
    for (const Worked* w : {&sound, &idle}) {
        EXPECT_TRUE(w->result.failures.empty()) << w->result.failures.front().what;
        EXPECT_EQ(w->result.events, 1000);
    }
    EXPECT_EQ(sound.result.furthest.at("Monkey_Sound"), 1);
    EXPECT_EQ(idle.result.furthest.at("Monkey_Idle"), 0);
    // Picked up and carried onto the target, far more than chance brings it there.
    EXPECT_GT(sound.tool_downs, 10);
    EXPECT_GT(sound.target_moves, 5 * idle.target_moves);
}

TEST(MonkeyReadsTheTasks, CatchesATaskThatDoesNotMatchTheScreen) {
    for (const StandIn& s : kStandIns) {
        const Worked w = play_on(s.screen, s.factory);
        ASSERT_EQ(w.result.failures.size(), 1u) << s.screen;
        EXPECT_EQ(w.result.failures.front().what, s.failure);
        EXPECT_EQ(w.result.failures.front().event, 0) << "seen before the first command";
    }
}

}  // namespace
