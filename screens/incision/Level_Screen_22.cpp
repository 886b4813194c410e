#include "screens/incision/Level_Screen_22.h"

#include "framework/feedback.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/task_table.h"

namespace {

// The swab, the cutter and the two clamps, each worked on the marked line.
const framework::TaskRow kTasks[] = {
    {"spirit_tool", "", {"cut_line"}},
    {"cutter_tool", "", {"cut_line"}},
    {"scissors_tool_1", "", {"cut_line"}},
    {"scissors_tool_2", "", {"cut_line"}},
};

const bool registered = framework::register_screen("Level_Screen_22", &Level_Screen_22::scene);

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_22::scene() {
    return framework::scene_of(new Level_Screen_22(), "Level_Screen_22");
}

bool Level_Screen_22::init() {
    if (!Layer::init()) return false;
    incision.build_body(*this, framework::begin_level_screen(this));
    incision.build_tray();
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Level_Screen_22::open_task() const {
    return framework::open_task_of(kTasks, incision.step);
}

bool Level_Screen_22::on_touch_began(const engine::Touch& touch) {
    incision.pick(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_22::on_touch_moved(const engine::Touch& touch) {
    if (!incision.drag(framework::touch_location(this, touch))) return;
    switch (incision.held_tool) {
        case 1:
            incision.swab_line();
            break;
        case 2:
            // The cut starts half a second after the first contact, however
            // long the cutter then stays on the line.
            framework::play_sound("MakeUp_Items.mp3");
            schedule_once(&Level_Screen_22::cut_move, 0.5f);
            break;
        case 3:
            incision.set_clamp_1();
            break;
        case 4:
            incision.set_clamp_2();
            schedule_once(&Level_Screen_22::cut_move_1, 1.0f);
            break;
    }
}

void Level_Screen_22::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    incision.drop();
}

void Level_Screen_22::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_22::visit_ints(const IntVisitor& visit) const {
    incision.visit_ints(visit);
}

void Level_Screen_22::cut_move(float) {
    incision.run_cutter();
    schedule_once(&Level_Screen_22::cut_move_hide, 1.5f);
    // The lift of this drag falls in the pause and is lost, so cut_move_hide
    // puts the cutter back and lets go of it itself.
    framework::pause_input(this);
}

void Level_Screen_22::cut_move_hide(float) {
    framework::resume_input(this);
    incision.finish_cut();
}

void Level_Screen_22::cut_move_1(float) {
    incision.open_cut();
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::play_sound("Complete.mp3");
    schedule_once(&Level_Screen_22::Next_Surgery, 1.5f);
}

void Level_Screen_22::Next_Surgery(float) {
    framework::go_forward(this);
}
