// The tray worked from a screen's step table: only the open step's tool can be
// picked, and the open step is published by node names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "framework/treatment_tools.h"

namespace {

using engine::RefPtr;
using engine::Sprite;

// A screen with a tray of three 40 x 40 tools side by side along y = 50, the
// second working through a probe, and targets for each.
class TrayScreen : public engine::Layer {
public:
    TrayScreen() {
        for (int i = 0; i < 3; ++i) tools[i] = add("tool_" + std::to_string(i + 1), 50 + 100 * i);
        probe = add("probe", 500);
        for (int i = 0; i < 3; ++i) dots[i] = add("dot_" + std::to_string(i + 1), 700);
    }
    Sprite* add(const std::string& name, float x) {
        RefPtr<Sprite> sprite = Sprite::create("");
        sprite->set_name(name);
        sprite->set_content_size({40, 40});
        sprite->set_position(x, 50);
        add_child(sprite.get(), 5);
        return sprite.get();
    }
    std::vector<framework::TrayStep> steps() const {
        return {{tools[0], nullptr, {dots[0]}},
                {tools[1], probe, {dots[0], dots[1], dots[2]}},
                {tools[2], nullptr, {}}};
    }
    Sprite* tools[3]{};
    Sprite* probe = nullptr;
    Sprite* dots[3]{};
};

class Tray : public testing::Test {
protected:
    void SetUp() override { engine::Director::reset(); }
    void TearDown() override { engine::Director::reset(); }
    RefPtr<TrayScreen> screen = engine::make_ref<TrayScreen>();
};

struct PickCase {
    const char* what;
    int step;
    float touch_x;
    int held;  // what `held_tool` is afterwards; 0: nothing picked
};

class TrayPick : public Tray, public testing::WithParamInterface<PickCase> {};

TEST_P(TrayPick, PicksOnlyTheOpenStepsToolUnderTheFinger) {
    const PickCase& c = GetParam();
    for (Sprite* tool : screen->tools) tool->run_action(framework::hint_pulse(1, 1));
    int held = 0;
    framework::pick_tray_tool(*screen, screen->steps(), c.step, {c.touch_x, 50}, held);
    EXPECT_EQ(held, c.held);
    for (int k = 1; k <= 3; ++k) {
        const Sprite* tool = screen->tools[k - 1];
        // A picked tool stops pulsing and rises above the tray; the others stay as they were.
        EXPECT_EQ(tool->local_z(), k == c.held ? 10 : 5) << "tool " << k;
        EXPECT_EQ(tool->number_of_running_actions(), k == c.held ? 0 : 1) << "tool " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TrayPick,
    testing::Values(PickCase{"open_tool", 2, 150, 2}, PickCase{"open_tool_at_its_edge", 2, 170, 2},
                    PickCase{"an_earlier_tool", 2, 50, 0}, PickCase{"a_later_tool", 2, 250, 0},
                    PickCase{"beside_every_tool", 1, 400, 0},
                    PickCase{"before_the_first_step", 0, 50, 0},
                    PickCase{"after_the_last_step", 4, 250, 0}),
    [](const testing::TestParamInfo<PickCase>& info) { return info.param.what; });

TEST_F(Tray, PublishesTheOpenStepByNodeNames) {
    const engine::OpenTask first = framework::tray_task(*screen, screen->steps(), 1);
    EXPECT_EQ(first.step, 1);
    EXPECT_EQ(first.tool, "tool_1");
    EXPECT_EQ(first.probe, "");
    EXPECT_EQ(first.targets, std::vector<std::string>{"dot_1"});

    const engine::OpenTask second = framework::tray_task(*screen, screen->steps(), 2);
    EXPECT_EQ(second.tool, "tool_2");
    EXPECT_EQ(second.probe, "probe");
    EXPECT_EQ(second.targets, (std::vector<std::string>{"dot_1", "dot_2", "dot_3"}));

    // Once the steps are over nothing may be picked.
    const engine::OpenTask over = framework::tray_task(*screen, screen->steps(), 4);
    EXPECT_EQ(over.step, 4);
    EXPECT_EQ(over.tool, "");
    EXPECT_TRUE(over.targets.empty());
}

TEST_F(Tray, PublishesNoToolWhileTheScreensInputRests) {
    auto& dispatcher = engine::Director::instance().dispatcher();
    dispatcher.add_listener(engine::TouchListener::create(), screen.get());
    dispatcher.pause_target(screen.get());
    const engine::OpenTask paused = framework::tray_task(*screen, screen->steps(), 2);
    EXPECT_EQ(paused.step, 2);
    EXPECT_EQ(paused.tool, "");
    EXPECT_EQ(paused.probe, "");
    // The targets still say where the step leads once input is back.
    EXPECT_EQ(paused.targets.size(), 3u);

    dispatcher.resume_target(screen.get());
    EXPECT_EQ(framework::tray_task(*screen, screen->steps(), 2).tool, "tool_2");
}

}  // namespace
