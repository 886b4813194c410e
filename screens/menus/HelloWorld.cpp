#include "screens/menus/HelloWorld.h"

#include "app/AdCall_Jni.h"
#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> HelloWorld::scene() {
    return framework::scene_of(new HelloWorld(), "HelloWorld");
}

namespace {
const bool registered = framework::register_screen("HelloWorld", &HelloWorld::scene);
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    framework::listen_for_keys(this);
    design = framework::Design::of_view();

    const framework::LayoutRow layout[] = {
        {&background, "background", "mainscreen_bg.png", 0, 0, 0, framework::kCentre},
        // The title starts above the top edge and the play button below the bottom one.
        {&title, "title", "mainscreen_title.png", 380.006134f, 1955.599915f, 3},
        {&play_button, "play_button", "mainscreen_play.png", 183.329193f, -927.606415f, 0},
    };
    framework::build_layout(*this, design, layout);
    play_button->set_scale((design.width_ratio + design.height_ratio) / 2);
    title->run_action(
        engine::ease_back_in_out(engine::move_to(1.5, design.at(380.006134f, 755.599915f))));
    framework::start_hint_pulse(design, play_button);

    framework::listen_for_touches(this);
    schedule_once(&HelloWorld::load_btn_3, 1.0f);
    return true;
}

bool HelloWorld::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    // The button is live wherever it is, also while it is still sliding in.
    if (framework::contains(play_button, touch_point)) {
        framework::play_sound("Pimple Burst.mp3");
        framework::go_forward(this);
    }
    return true;
}

void HelloWorld::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
}

void HelloWorld::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
}

void HelloWorld::on_key_released(int key) {
    // The host decides what the back key means here (an exit dialog, closing the app).
    if (key == engine::kKeyBack) AdCall_Jni::BackButtonClicked();
}

void HelloWorld::load_btn_3(float) {
    play_button->run_action(
        engine::ease_back_in_out(engine::move_to(1.0, design.at(550.329193f, 325.393585f))));
}
