#include "framework/task_table.h"

#include "engine/director.h"
#include "framework/feedback.h"
#include "framework/hit.h"

namespace framework {

engine::OpenTask open_task(const engine::Layer& screen, std::span<const Step> steps, int step,
                           const engine::Node* tap) {
    engine::OpenTask task;
    task.step = step;
    if (step < 1 || step > static_cast<int>(steps.size())) return task;
    const Step& row = steps[static_cast<std::size_t>(step - 1)];
    if (!tap) {
        for (const engine::Node* target : row.targets) task.targets.push_back(target->name());
    }
    // Nothing can be picked while the screen rests: its touches are dropped.
    if (engine::Director::instance().dispatcher().is_target_paused(&screen)) return task;
    task.tool = tap ? tap->name() : row.tool->name();
    if (!tap && row.probe) task.probe = row.probe->name();
    return task;
}

int touched_step(std::span<const Step> steps, int step, engine::Vec2 touch) {
    if (step < 1 || step > static_cast<int>(steps.size())) return 0;
    return contains(steps[static_cast<std::size_t>(step - 1)].tool, touch) ? step : 0;
}

void pick_tray_tool(engine::Node& screen, std::span<const Step> steps, int step, engine::Vec2 touch,
                    int& held_tool, int z) {
    if (touched_step(steps, step, touch) == 0) return;
    engine::Node* tool = steps[static_cast<std::size_t>(step - 1)].tool;
    button_sound();
    tool->stop_all_actions();
    screen.reorder_child(tool, z);
    held_tool = step;
}

}  // namespace framework
