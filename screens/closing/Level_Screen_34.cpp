/*
 * Runs a closing through its `closing` member, which receives each touch as a location and keeps
 * the step. When the bandage is on, `closing` calls back into next(), which turns input off and
 * arms Next_Surgery to move the game on. The open task is found from a table and the current step.
 */
#include "screens/closing/Level_Screen_34.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/task_table.h"

namespace {

// The needle through the four stitch points, top first, then the roll to the top of the wound.
const framework::TaskRow kTasks[] = {
    {"needle_tool",
     "",
     {"stitch_target_1", "stitch_target_2", "stitch_target_3", "stitch_target_4"}},
    {"bandage_roll", "", {"bandage_target"}},
};

const bool registered = framework::register_screen("Level_Screen_34", &Level_Screen_34::scene);

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_34::scene() {
    return framework::scene_of(new Level_Screen_34(), "Level_Screen_34");
}

bool Level_Screen_34::init() {
    if (!Layer::init()) return false;
    closing.build(*this, framework::begin_level_screen(this));
    // The callback captures this screen, which holds `closing` as a member, so it cannot outlive
    // the object it calls.
    closing.on_bandaged = [this] { next(); };
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Level_Screen_34::open_task() const {
    return framework::open_task_of(kTasks, closing.step);
}

bool Level_Screen_34::on_touch_began(const engine::Touch& touch) {
    closing.touch_down(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_34::on_touch_moved(const engine::Touch& touch) {
    closing.touch_move(framework::touch_location(this, touch));
}

void Level_Screen_34::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    closing.touch_up();
}

// Keys other than back do nothing here.
void Level_Screen_34::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_34::visit_ints(const IntVisitor& visit) const {
    closing.visit_ints(visit);
}

void Level_Screen_34::next() {
    // Nothing turns input on again: the screen is over.
    framework::pause_input(this);
    schedule_once(&Level_Screen_34::Next_Surgery, 2.0f);
}

void Level_Screen_34::Next_Surgery(float) {
    framework::go_forward(this);
}
