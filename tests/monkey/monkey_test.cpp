// Random play on each of the sixteen screens and from the title screen
// through whole chains, checked after every event and every frame (see
// sim/monkey.h for what is checked). A failure leaves the session's script
// in the test's temporary folder, to replay with surgery-sim.
#include "sim/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/inspect.h"
#include "driver/simulator.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "framework/scene_flow.h"
#include "sim/monkey_rules.h"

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
    /// monkey gets to the last task (from a menu: leaves it forwards);
    /// through the chains it plays every patient. Empty once it has.
    std::string missing(const MonkeyCase& c) {
        const sim::ScreenRules* rules = sim::rules_of(c.start);
        if (!rules) return std::string("no rules for ") + c.start;
        if (std::string(c.start) == "HelloWorld" && std::string(c.name) != "HelloWorld") {
            for (const std::string& first : framework::chain_starts()) {
                if (furthest[first] == 0) return "never played " + first;
            }
        } else if (rules->level) {
            if (furthest[c.start] != static_cast<int>(rules->values.size())) {
                return std::string("never got to the last task of ") + c.start;
            }
        } else if (completed[c.start] == 0) {
            return std::string("never left ") + c.start + " forwards";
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

// The monkey plays by node name: every tool, working point, target and
// button it knows must be a node of its screen, or its play goes nowhere.
TEST(MonkeyRules, NameNodesOfTheirScreens) {
    for (const sim::ScreenRules& rules : sim::all_rules()) {
        driver::Options options;
        options.start = rules.screen;
        driver::Simulator simulator(options);
        std::ostringstream trace;
        simulator.launch(trace);
        engine::Scene* scene = engine::Director::instance().running_scene();
        ASSERT_NE(scene, nullptr) << rules.screen;
        engine::Layer* screen = nullptr;
        for (const auto& child : scene->children()) {
            if (child->kind() == engine::NodeKind::layer)
                screen = static_cast<engine::Layer*>(child.get());
        }
        ASSERT_NE(screen, nullptr) << rules.screen;
        std::vector<std::string> names = rules.buttons;
        for (const sim::MonkeyTask& t : rules.tasks) {
            names.push_back(t.tool);
            if (!t.carrier.empty()) names.push_back(t.carrier);
            if (!t.button.empty()) names.push_back(t.button);
            names.insert(names.end(), t.targets.begin(), t.targets.end());
            EXPECT_TRUE(sim::allowed(rules, t.step, 0)) << rules.screen << " step " << t.step;
            EXPECT_TRUE(sim::allowed(rules, t.step, t.step)) << rules.screen << " step " << t.step;
        }
        for (const std::string& name : names) {
            const engine::Node* node = driver::find_node(*screen, name);
            EXPECT_TRUE(node && node->parent() == screen)
                << rules.screen << " has no node " << name;
        }
        if (rules.level) {
            EXPECT_EQ(rules.tasks.size() + (rules.values.back().step == 0 ? 1 : 0),
                      rules.values.size())
                << rules.screen << ": one task a step";
        }
        simulator.shutdown();
    }
}

}  // namespace
