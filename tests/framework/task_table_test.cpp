// A screen's step table read as its open task: row k is step k; before the
// first step and past the last there is nothing to pick.
#include "framework/task_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A drag onto two targets, then a tap on a button.
const framework::TaskRow kRows[] = {
    {"needle_tool", "needle_tip", {"spot_1", "spot_2"}},
    {"go_button", "", {}},
};

struct StepCase {
    int step;
    const char* tool;
    const char* probe;
    std::vector<std::string> targets;
};

TEST(OpenTaskOf, PublishesTheRowOfTheStepAndNothingOutsideTheTable) {
    const StepCase cases[] = {
        {0, "", "", {}},          {1, "needle_tool", "needle_tip", {"spot_1", "spot_2"}},
        {2, "go_button", "", {}}, {3, "", "", {}},
        {-1, "", "", {}},
    };
    for (const StepCase& c : cases) {
        const engine::OpenTask task = framework::open_task_of(kRows, c.step);
        EXPECT_EQ(task.step, c.step);
        EXPECT_EQ(task.tool, c.tool) << "step " << c.step;
        EXPECT_EQ(task.probe, c.probe) << "step " << c.step;
        EXPECT_EQ(task.targets, c.targets) << "step " << c.step;
    }
}

}  // namespace
