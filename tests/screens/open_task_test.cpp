// The open task a screen publishes, checked after every line of its main
// path: it is the step the screen is in, every node it names is on the
// screen, and each step of the screen is published on the way to the end.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "driver/inspect.h"
#include "driver/simulator.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "scenario.h"

namespace {

struct MainPath {
    const char* screen;
    const char* scenario;  // under the scenario folder
    int steps;             // the steps the screen goes through
};

const MainPath kPaths[] = {
    {"Heart_Screen", "incision/heart_screen_main_path.scn", 4},
    {"Level_Screen_22", "incision/level_screen_22_main_path.scn", 4},
    {"Level_Screen_32", "incision/level_screen_32_main_path.scn", 4},
    {"Level_Screen_14", "closing/patient1_main_path.scn", 2},
    {"Level_Screen_24", "closing/patient2_main_path.scn", 2},
    {"Level_Screen_34", "closing/patient3_main_path.scn", 2},
};

void PrintTo(const MainPath& path, std::ostream* os) {
    *os << path.screen;
}

// The screen the running scene shows, or null (between scenes, during a fade).
engine::Layer* running_screen() {
    engine::Scene* scene = engine::Director::instance().running_scene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<engine::Layer*>(scene->children().front().get());
}

std::map<std::string, int> ints_of(const engine::Layer& screen) {
    std::map<std::string, int> ints;
    screen.visit_ints([&](std::string_view name, int value) { ints[std::string(name)] = value; });
    return ints;
}

class OpenTask : public testing::TestWithParam<MainPath> {};

TEST_P(OpenTask, FollowsTheStepAndNamesNodesOfTheScreen) {
    const MainPath& path = GetParam();
    std::vector<scenario::Failure> errors;
    const scenario::Scenario scn =
        scenario::read_scenario(std::string(SCENARIO_DIR) + "/" + path.scenario, errors);
    ASSERT_TRUE(errors.empty()) << path.scenario;

    driver::Simulator simulator(scn.options);
    std::ostringstream trace;
    simulator.launch(trace);
    std::set<int> published;
    for (const scenario::Step& step : scn.steps) {
        if (step.kind != scenario::Step::Kind::script) continue;
        engine::Layer* screen = running_screen();
        if (!screen || screen->class_name() != path.screen) break;
        const engine::OpenTask task = screen->open_task();
        SCOPED_TRACE(std::string(path.scenario) + ":" + std::to_string(step.line));
        EXPECT_EQ(task.step, ints_of(*screen).at("step"));
        EXPECT_FALSE(task.tool.empty());
        EXPECT_FALSE(task.targets.empty());
        for (const std::string& name : {task.tool, task.probe}) {
            if (!name.empty()) {
                EXPECT_NE(driver::find_node(*screen, name), nullptr) << name;
            }
        }
        for (const std::string& name : task.targets) {
            EXPECT_NE(driver::find_node(*screen, name), nullptr) << name;
        }
        published.insert(task.step);
        ASSERT_TRUE(simulator.execute(step.text, step.line)) << step.text;
    }
    simulator.shutdown();
    std::set<int> all;
    for (int k = 1; k <= path.steps; ++k) all.insert(k);
    EXPECT_EQ(published, all);
}

INSTANTIATE_TEST_SUITE_P(IncisionAndClosing, OpenTask, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<MainPath>& info) {
                             return std::string(info.param.screen);
                         });

}  // namespace
