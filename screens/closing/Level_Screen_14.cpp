/*
 * Connects a `closing` member to the engine: init builds it on the level screen, and each touch is
 * turned into a location and passed on as down, move or up. The state of the stitching lives in
 * `closing`, so the open task and the ints are read from there.
 */
#include "screens/closing/Level_Screen_14.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {
const bool registered = framework::register_screen("Level_Screen_14", &Level_Screen_14::scene);
}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_14::scene() {
    return framework::scene_of(new Level_Screen_14(), "Level_Screen_14");
}

bool Level_Screen_14::init() {
    if (!Layer::init()) return false;
    closing.build(*this, framework::begin_level_screen(this));
    // Once the bandage is on, input goes off for good and the game goes on 2 s later.
    closing.on_bandaged = [this] {
        framework::pause_input(this);
        framework::go_forward_after(this, 2.0f);
    };
    // Touches are turned on last, once `closing` is built and `on_bandaged` is set, so that no
    // touch reaches it half prepared.
    framework::listen_for_touches(this);
    return true;
}

engine::OpenTask Level_Screen_14::open_task() const {
    return framework::open_task(*this, closing.steps(), closing.step);
}

bool Level_Screen_14::on_touch_began(const engine::Touch& touch) {
    closing.touch_down(framework::touch_location(this, touch));
    return true;
}

void Level_Screen_14::on_touch_moved(const engine::Touch& touch) {
    closing.touch_move(framework::touch_location(this, touch));
}

void Level_Screen_14::on_touch_ended(const engine::Touch& touch) {
    framework::log_touch_up(framework::touch_location(this, touch));
    closing.touch_up();
}

void Level_Screen_14::visit_ints(const IntVisitor& visit) const {
    closing.visit_ints(visit);
}
