/*
 * Runs an incision screen by passing each touch's location to `incision`, which keeps the step and
 * does the work on the line. Set-up builds the body, then the tray, and sets the callback for the
 * opened cut before touches are listened for. That callback ends the screen: input pauses, a sound
 * plays and the flow moves on 1.5 s later.
 */
#include "screens/incision/Level_Screen_22.h"

#include "framework/feedback.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {
// Initialising this constant is what registers the screen under its name; nothing here reads the
// value.
const bool registered = framework::register_screen("Level_Screen_22", &Level_Screen_22::scene);
}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_22::scene() {
    return framework::scene_of(new Level_Screen_22(), "Level_Screen_22");
}

bool Level_Screen_22::init() {
    if (!Layer::init()) return false;
    incision.build_body(*this, framework::begin_level_screen(this));
    incision.build_tray();
    // Once the cut is open, input goes off for good and the heart treatment follows.
    incision.on_opened = [this] {
        framework::pause_input(this);
        framework::play_sound("Complete.mp3");
        framework::go_forward_after(this, 1.5f);
    };
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Level_Screen_22::open_task() const {
    return framework::open_task(*this, incision.steps(), incision.step);
}

bool Level_Screen_22::on_touch_began(const engine::Touch& touch) {
    incision.touch_down(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_22::on_touch_moved(const engine::Touch& touch) {
    incision.touch_move(framework::touch_location(this, touch));
}

void Level_Screen_22::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    incision.touch_up();
}

void Level_Screen_22::visit_ints(const IntVisitor& visit) const {
    incision.visit_ints(visit);
}
