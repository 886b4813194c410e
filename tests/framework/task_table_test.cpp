// A screen's step table read as its open task: row k is step k; before the
// first step, past the last and while the screen's input rests there is
// nothing to pick; a tap publishes its button with no targets.
#include "framework/task_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/sprite.h"

namespace {

// A drag of the needle's tip onto two spots, then a tap on a button.
class TableScreen : public engine::Layer {
public:
    TableScreen() {
        for (const char* name : {"needle_tool", "needle_tip", "spot_1", "spot_2", "go_button"}) {
            engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create("");
            sprite->set_name(name);
            add_child(sprite.get());
            nodes.push_back(sprite.get());
        }
    }
    engine::Node* at(std::size_t i) const { return nodes[i]; }
    std::vector<framework::Step> steps() const {
        return {{at(0), at(1), {at(2), at(3)}}, {at(4), nullptr, {}}};
    }
    std::vector<engine::Node*> nodes;
};

struct StepCase {
    int step;
    bool tap;     // the button is to be tapped instead
    bool paused;  // the screen's touches are dropped
    const char* tool;
    const char* probe;
    std::vector<std::string> targets;
};

TEST(OpenTask, PublishesTheOpenRowByNamesAndNothingThatCannotBePicked) {
    engine::Director::reset();
    {
        engine::RefPtr<TableScreen> screen = engine::make_ref<TableScreen>();
        auto& dispatcher = engine::Director::instance().dispatcher();
        dispatcher.add_listener(engine::TouchListener::create(), screen.get());
        const StepCase cases[] = {
            {0, false, false, "", "", {}},
            {1, false, false, "needle_tool", "needle_tip", {"spot_1", "spot_2"}},
            {2, false, false, "go_button", "", {}},
            {3, false, false, "", "", {}},
            {-1, false, false, "", "", {}},
            // The targets still say where the step leads once input is back.
            {1, false, true, "", "", {"spot_1", "spot_2"}},
            {1, true, false, "go_button", "", {}},
            {1, true, true, "", "", {}},
            {3, true, false, "", "", {}},
        };
        for (const StepCase& c : cases) {
            if (c.paused) dispatcher.pause_target(screen.get());
            const engine::OpenTask task = framework::open_task(*screen, screen->steps(), c.step,
                                                               c.tap ? screen->at(4) : nullptr);
            dispatcher.resume_target(screen.get());
            SCOPED_TRACE("step " + std::to_string(c.step) + (c.tap ? " tap" : "") +
                         (c.paused ? " paused" : ""));
            EXPECT_EQ(task.step, c.step);
            EXPECT_EQ(task.tool, c.tool);
            EXPECT_EQ(task.probe, c.probe);
            EXPECT_EQ(task.targets, c.targets);
        }
    }
    engine::Director::reset();
}

}  // namespace
