// Every examination played from what it publishes alone: each turn asks the
// screen for its open task, drags the tool so its probe lands on the target
// (or taps it when there is no target) and waits out the reading. A wrong
// name, probe or missing button in a screen's task table stops the play short
// of the next screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "fault_run.h"

namespace faults {
namespace {

engine::Layer* running_screen() {
    engine::Scene* scene = engine::Director::instance().running_scene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (child->kind() == engine::NodeKind::layer)
            return static_cast<engine::Layer*>(child.get());
    }
    return nullptr;
}

engine::Node* named(engine::Layer* screen, const std::string& name) {
    for (const auto& child : screen->children()) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

// On the 768 x 1024 screen, design points are screen points.
std::string at(const char* verb, engine::Vec2 p) {
    return std::string(verb) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

struct Examination {
    const char* screen;
    const char* next;
    std::vector<std::string> tools;  // what each turn publishes, in order
};
void PrintTo(const Examination& e, std::ostream* os) {
    *os << e.screen;
}

class PublishedTasks : public testing::TestWithParam<Examination> {};

TEST_P(PublishedTasks, LeadToTheNextScreen) {
    const Examination& e = GetParam();
    driver::Options options;
    options.start = e.screen;
    Game game(options);
    ASSERT_TRUE(game.line("wait 0.1"));
    std::vector<std::string> published;
    for (int turn = 0; turn < 12; ++turn) {
        engine::Layer* screen = running_screen();
        ASSERT_NE(screen, nullptr);
        if (screen->class_name() != e.screen) break;
        const engine::OpenTask task = screen->open_task();
        ASSERT_FALSE(task.tool.empty()) << "nothing to pick in step " << task.step;
        published.push_back(task.tool);
        engine::Node* tool = named(screen, task.tool);
        ASSERT_NE(tool, nullptr) << task.tool;
        const engine::Vec2 from = tool->position();
        ASSERT_TRUE(game.line(at("down", from)));
        engine::Vec2 to = from;
        if (!task.targets.empty()) {
            engine::Node* target = named(screen, task.targets.front());
            ASSERT_NE(target, nullptr) << task.targets.front();
            // A first move on the spot shows where the probe hangs from the finger.
            ASSERT_TRUE(game.line(at("move", from)));
            engine::Node* probe = task.probe.empty() ? tool : named(screen, task.probe);
            ASSERT_NE(probe, nullptr) << task.probe;
            const engine::Vec2 hang{probe->position().x - from.x, probe->position().y - from.y};
            to = {target->position().x - hang.x, target->position().y - hang.y};
            ASSERT_TRUE(game.line(at("move", to)));
        }
        ASSERT_TRUE(game.line(at("up", to)));
        ASSERT_TRUE(game.line("wait 5"));
    }
    EXPECT_EQ(published, e.tools);
    ASSERT_NE(running_screen(), nullptr);
    EXPECT_EQ(running_screen()->class_name(), e.next);
}

INSTANTIATE_TEST_SUITE_P(
    Examinations, PublishedTasks,
    testing::Values(Examination{"Level_Screen_1",
                                "Heart_Screen",
                                {"bp_tool", "bp_button", "thermometer_tool", "heart_panel_tool",
                                 "blood_pipe_tool", "oxygen_tool", "light_tool"}},
                    Examination{"Level_Screen_21",
                                "Level_Screen_22",
                                {"bp_tool", "bp_button", "stethoscope_tool", "heart_panel_tool",
                                 "blood_pipe_tool", "oxygen_tool", "light_tool"}},
                    Examination{
                        "Level_Screen_31",
                        "Level_Screen_32",
                        {"thermometer_tool", "stethoscope_tool", "heart_panel_tool",
                         "injection_tool", "injection_button", "oxygen_tool", "light_tool"}},
                    Examination{"Level_Screen_41",
                                "Level_Screen_43",
                                {"thermometer_tool", "torch_tool", "ear_drop_tool",
                                 "blood_pipe_tool", "oxygen_tool", "light_tool"}}),
    [](const testing::TestParamInfo<Examination>& info) { return info.param.screen; });

}  // namespace
}  // namespace faults
