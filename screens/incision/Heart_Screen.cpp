#include "screens/incision/Heart_Screen.h"

#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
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

const bool registered = framework::register_screen("Heart_Screen", &Heart_Screen::scene);

}  // namespace

engine::RefPtr<engine::Scene> Heart_Screen::scene() {
    return framework::scene_of(new Heart_Screen(), "Heart_Screen");
}

bool Heart_Screen::init() {
    if (!Layer::init()) return false;
    // Only the on-screen back button leads back: no back key.
    design = framework::begin_level_screen(this, false);
    incision.build_body(*this, design);
    const framework::LayoutRow back[] = {
        {&back_button, "back_button", "levelscreen_back_button.png", 77.5f, 874.4f, 5},
    };
    framework::build_layout(*this, design, back);
    incision.build_tray();
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Heart_Screen::open_task() const {
    return framework::open_task_of(kTasks, incision.step);
}

bool Heart_Screen::on_touch_began(const engine::Touch& touch) {
    const engine::Vec2 point = framework::touch_location(this, touch);
    // The button leaves at once, yet a tool under the same touch is still picked.
    if (framework::contains(back_button, point)) {
        framework::play_sound("Button.mp3");
        back_method();
    }
    incision.pick(point);
    return true;
}

void Heart_Screen::on_touch_moved(const engine::Touch& touch) {
    if (!incision.drag(framework::touch_location(this, touch))) return;
    switch (incision.held_tool) {
        case 1:
            incision.swab_line();
            break;
        case 2:
            // The cut starts half a second after the first contact, however
            // long the cutter then stays on the line.
            framework::play_sound("MakeUp_Items.mp3");
            schedule_once(&Heart_Screen::cut_move, 0.5f);
            break;
        case 3:
            incision.set_clamp_1();
            break;
        case 4:
            incision.set_clamp_2();
            schedule_once(&Heart_Screen::cut_move_1, 1.0f);
            break;
    }
}

void Heart_Screen::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    incision.drop();
}

void Heart_Screen::visit_ints(const IntVisitor& visit) const {
    incision.visit_ints(visit);
}

void Heart_Screen::back_method() {
    // Together with the touch's own sound, the back button sounds twice. The
    // fade does not wait for the bounce.
    framework::play_sound("Button.mp3");
    back_button->run_action(framework::bounce(design.width_ratio, design.height_ratio, 1.2f));
    framework::go_back(this);
}

void Heart_Screen::cut_move(float) {
    incision.run_cutter();
    schedule_once(&Heart_Screen::cut_move_hide, 1.5f);
    // The lift of this drag falls in the pause and is lost, so cut_move_hide
    // puts the cutter back and lets go of it itself.
    framework::pause_input(this);
}

void Heart_Screen::cut_move_hide(float) {
    framework::resume_input(this);
    incision.finish_cut();
}

void Heart_Screen::cut_move_1(float) {
    incision.open_cut();
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::play_sound("Complete.mp3");
    schedule_once(&Heart_Screen::Next_Surgery, 1.5f);
}

void Heart_Screen::Next_Surgery(float) {
    framework::go_forward(this);
}
