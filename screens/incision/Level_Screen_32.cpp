/*
 * Wires an incision screen to the shared `incision` object, which receives the touches and holds
 * the step. When the cut is open, the object calls back into `opened`, which pauses input and
 * schedules `Next_Surgery` to go forward. The back key can leave the screen by its own path.
 */
#include "screens/incision/Level_Screen_32.h"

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

const bool registered = framework::register_screen("Level_Screen_32", &Level_Screen_32::scene);

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_32::scene() {
    return framework::scene_of(new Level_Screen_32(), "Level_Screen_32");
}

bool Level_Screen_32::init() {
    if (!Layer::init()) return false;
    // The begin call takes no `false` here, unlike in Heart_Screen, so the back key stays on for
    // `on_key_released`.
    incision.build_body(*this, framework::begin_level_screen(this));
    incision.build_tray();
    // Set before touches are listened for, so the callback is in place when play starts.
    incision.on_opened = [this] { opened(); };
    framework::listen_for_touches(this);
    return true;
}

// The step comes from `incision`, so the row order in `kTasks` must follow its steps.
engine::OpenTask Level_Screen_32::open_task() const {
    return framework::open_task_of(kTasks, incision.step);
}

bool Level_Screen_32::on_touch_began(const engine::Touch& touch) {
    incision.touch_down(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_32::on_touch_moved(const engine::Touch& touch) {
    incision.touch_move(framework::touch_location(this, touch));
}

void Level_Screen_32::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    incision.touch_up();
}

void Level_Screen_32::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_32::visit_ints(const IntVisitor& visit) const {
    incision.visit_ints(visit);
}

void Level_Screen_32::opened() {
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::play_sound("Complete.mp3");
    // Pausing input does not stop the scheduler, so this still fires 1.5 s later.
    schedule_once(&Level_Screen_32::Next_Surgery, 1.5f);
}

void Level_Screen_32::Next_Surgery(float) {
    framework::go_forward(this);
}
