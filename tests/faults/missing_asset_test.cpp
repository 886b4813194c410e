// Every packaged file taken away in turn, and the whole game played without
// it: the game goes on to the end and the absence is reported, except for a
// sound, which only means silence.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "driver/inspect.h"
#include "driver/simulator.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "fault_run.h"
#include "framework/scene_flow.h"
#include "sim/monkey_rules.h"

namespace faults {
namespace {

bool is_sound(const std::string& file) {
    return file.ends_with(".mp3");
}

/// The images of what a finger must hit or reach (tools, their working
/// points, targets, buttons), read from each screen as it is built. Without
/// one the node has a box of no size, and its screen can no longer be played
/// on: the game then waits there, which is all it can do.
const std::set<std::string>& touch_images() {
    static const std::set<std::string> images = [] {
        std::set<std::string> found;
        for (const std::string& screen_class : framework::flow_screens()) {
            const sim::ScreenRules& rules = *sim::rules_of(screen_class);
            driver::Options options;
            options.start = screen_class;
            driver::Simulator simulator(options);
            std::ostringstream trace;
            simulator.launch(trace);
            engine::Scene* scene = engine::Director::instance().running_scene();
            engine::Node* screen =
                scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
            std::vector<std::string> names = rules.buttons;
            for (const sim::MonkeyTask& t : rules.tasks) {
                names.insert(names.end(), {t.tool, t.carrier, t.button});
                names.insert(names.end(), t.targets.begin(), t.targets.end());
            }
            for (const std::string& name : names) {
                engine::Node* node =
                    screen && !name.empty() ? driver::find_node(*screen, name) : nullptr;
                if (node && node->kind() == engine::NodeKind::sprite) {
                    found.insert(static_cast<engine::Sprite*>(node)->image());
                }
            }
            simulator.shutdown();
        }
        return found;
    }();
    return images;
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class MissingAsset : public testing::TestWithParam<std::string> {};

TEST_P(MissingAsset, GameGoesOn) {
    const std::string& file = GetParam();
    AssetFolder folder(test_name({file, 0}));
    folder.remove(file);
    driver::Options options;
    options.assets = folder.path();
    const GameRun run = run_game(options, whole_game_script());

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.nodes_left, 0) << "nodes outlived the game";
    if (is_sound(file)) {
        EXPECT_TRUE(run.missing().empty()) << "a sound is the audio engine's business";
    } else {
        EXPECT_EQ(run.missing(), std::vector<std::string>{file})
            << "reported once, and nothing else";
    }
    if (touch_images().count(file) == 0) {
        EXPECT_EQ(run.screens(), whole_game_screens())
            << "the game did not get through without " << file;
    } else {
        // Stuck where the missing picture was to be touched, but still running.
        const auto states = run.of("state");
        ASSERT_FALSE(states.empty());
        EXPECT_NE(states.back()->find("screen")->string, "") << "no screen at the end";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, MissingAsset, testing::ValuesIn(AssetFolder::files()),
                         test_name);

}  // namespace
}  // namespace faults
