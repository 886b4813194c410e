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
    incision.on_opened = [this] { opened(); };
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
    incision.touch_down(point);
    return true;
}

void Heart_Screen::on_touch_moved(const engine::Touch& touch) {
    incision.touch_move(framework::touch_location(this, touch));
}

void Heart_Screen::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    incision.touch_up();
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

void Heart_Screen::opened() {
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::play_sound("Complete.mp3");
    schedule_once(&Heart_Screen::Next_Surgery, 1.5f);
}

void Heart_Screen::Next_Surgery(float) {
    framework::go_forward(this);
}
