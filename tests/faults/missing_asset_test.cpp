// Every packaged file taken away in turn, and the whole game played without
// it: the game goes on to the end and the absence is reported, except for a
// sound, which only means silence.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <variant>

#include "driver/inspect.h"
#include "driver/script.h"
#include "driver/simulator.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "fault_run.h"

namespace faults {
namespace {

bool is_sound(const std::string& file) {
    return file.ends_with(".mp3");
}

/// The screen the game shows (the outgoing one during a fade), or null.
engine::Layer* shown_screen() {
    engine::Scene* scene = engine::Director::instance().running_scene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (child->kind() == engine::NodeKind::layer)
            return static_cast<engine::Layer*>(child.get());
    }
    return nullptr;
}

/// The images of what a finger must hit or reach, read off the whole game as
/// it is played: every tool, working point and target the screens publish,
/// and on the menus, which publish none, the nodes under every touch down.
/// Without one the node has a box of no size, and its screen can no longer be
/// played on: the game then waits there, which is all it can do.
const std::set<std::string>& touch_images() {
    static const std::set<std::string> images = [] {
        std::set<std::string> names;
        const auto add_published = [&names](engine::Layer& screen) {
            const engine::OpenTask task = screen.open_task();
            names.insert({task.tool, task.probe});
            names.insert(task.targets.begin(), task.targets.end());
        };
        std::set<std::string> found;
        const auto add_images = [&found, &names](engine::Layer& screen) {
            for (const std::string& name : names) {
                engine::Node* node = name.empty() ? nullptr : driver::find_node(screen, name);
                if (node && node->kind() == engine::NodeKind::sprite)
                    found.insert(static_cast<engine::Sprite*>(node)->image());
            }
            names.clear();
        };
        driver::Simulator simulator;
        std::ostringstream trace;
        simulator.launch(trace);
        int number = 0;
        for (const std::string& line : whole_game_script()) {
            engine::Layer* screen = shown_screen();
            const auto parsed = driver::parse_line(line);
            const auto* command = std::get_if<driver::Command>(&parsed);
            // The menus publish no task: what a finger must hit there is under it.
            if (screen && command && command->kind == driver::Command::Kind::down &&
                screen->open_task().tool.empty()) {
                // The design point on the screen, as the finger lands there.
                const engine::Size visible = engine::Director::instance().visible_size();
                const engine::Vec2 at{static_cast<float>(command->x * visible.width / 768),
                                      static_cast<float>(command->y * visible.height / 1024)};
                for (const auto& child : screen->children()) {
                    if (!child->name().empty() && child->name() != "background" &&
                        child->bounding_box().contains_point(at))
                        names.insert(child->name());
                }
                add_images(*screen);
            }
            simulator.execute(line, ++number);
            if ((screen = shown_screen())) {
                add_published(*screen);
                add_images(*screen);
            }
        }
        simulator.shutdown();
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
