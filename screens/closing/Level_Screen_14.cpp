#include "screens/closing/Level_Screen_14.h"

#include "framework/feedback.h"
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

const bool registered = framework::register_screen("Level_Screen_14", &Level_Screen_14::scene);

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_14::scene() {
    return framework::scene_of(new Level_Screen_14(), "Level_Screen_14");
}

bool Level_Screen_14::init() {
    if (!Layer::init()) return false;
    closing.build(*this, framework::begin_level_screen(this));
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Level_Screen_14::open_task() const {
    return framework::open_task_of(kTasks, closing.step);
}

bool Level_Screen_14::on_touch_began(const engine::Touch& touch) {
    closing.pick(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_14::on_touch_moved(const engine::Touch& touch) {
    const engine::Vec2 point = framework::touch_location(this, touch);
    if (closing.held_tool == 1) {
        closing.drag_needle(point);
    } else if (closing.held_tool == 2 && closing.drag_roll(point)) {
        framework::play_sound("Mask.mp3");
        closing.ParticalCleanStars();
        patti_touch();
    }
}

void Level_Screen_14::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    closing.drop();
}

void Level_Screen_14::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_14::visit_ints(const IntVisitor& visit) const {
    closing.visit_ints(visit);
}

void Level_Screen_14::patti_touch() {
    // Input stays off while the bandage goes on, so this drag's touch up never comes.
    framework::pause_input(this);
    closing.unroll_bandage();
    schedule_once(&Level_Screen_14::patti_move, 2.0f);
}

void Level_Screen_14::patti_move(float) {
    framework::resume_input(this);
    closing.roll_home();
    next();
}

void Level_Screen_14::next() {
    // Nothing turns input on again: the screen is over.
    framework::pause_input(this);
    schedule_once(&Level_Screen_14::Next_Surgery, 2.0f);
}

void Level_Screen_14::Next_Surgery(float) {
    framework::go_forward(this);
}
