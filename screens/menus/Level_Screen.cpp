/*
 * Builds a menu of sprites in one pass and turns a finger landing on one of them into a change of
 * screen. The layout step fills the sprite pointers that the pulses and the touch handlers later
 * use, so it has to come first. Choices are made as the touch begins; moving and lifting the
 * finger only update the stored point, and the lift is also logged. Screens are named by strings,
 * both when this one is registered and when the next is chosen.
 */
#include "screens/menus/Level_Screen.h"

#include "app/AdCall_Jni.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

// Column and row centres shared by the four patient buttons. The larger y is the upper row, so y
// grows upwards.
constexpr float kLeft = 179.335754f, kRight = 583.671631f;
constexpr float kTop = 616.82782f, kBottom = 223.473923f;

// The first screen of each patient's chain, patient 1 first.
constexpr const char* kFirstScreens[] = {"Level_Screen_1", "Level_Screen_21", "Level_Screen_31",
                                         "Level_Screen_41"};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen::scene() {
    return framework::scene_of(new Level_Screen(), "Level_Screen");
}

namespace {
// The constant is never read; it exists so that the registration call runs during static
// initialisation.
const bool registered = framework::register_screen("Level_Screen", &Level_Screen::scene);
}

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    // The request goes out on every visit, before anything is built.
    AdCall_Jni::showFullScreenAd();
    framework::listen_for_keys(this);
    design = framework::Design::of_view();

    // Each row carries the address of a member pointer, null until the layout is built. The
    // actions below dereference these pointers, so they must stay after the build.
    const framework::LayoutRow layout[] = {
        {&background, "background", "levelscreen_bg.png", 0, 0, 0, framework::kCentre},
        {&back_button, "back_button", "levelscreen_back_button.png", 77.502998f, 874.404724f},
        {&patient_button_1, "patient_button_1", "l1.png", kLeft, kTop},
        {&patient_button_2, "patient_button_2", "l2.png", kRight, kTop},
        {&patient_button_3, "patient_button_3", "l3.png", kLeft, kBottom},
        {&patient_button_4, "patient_button_4", "l4.png", kRight, kBottom},
    };
    framework::build_layout(*this, design, layout);
    // The diagonals pulse in turn: the reversed buttons hold still for half a
    // second, then grow while the others shrink.
    patient_button_1->run_action(framework::hint_pulse(design.width_ratio, design.height_ratio));
    patient_button_2->run_action(
        framework::reversed_hint_pulse(design.width_ratio, design.height_ratio));
    patient_button_3->run_action(
        framework::reversed_hint_pulse(design.width_ratio, design.height_ratio));
    patient_button_4->run_action(framework::hint_pulse(design.width_ratio, design.height_ratio));

    // Touches are asked for last, once the sprites the handlers test exist.
    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (framework::contains(back_button, touch_point)) {
        framework::play_sound("Button.mp3");
        Home();
    }
    engine::Sprite* const patients[] = {patient_button_1, patient_button_2, patient_button_3,
                                        patient_button_4};
    // The index picks both the button and its screen, so the two arrays must keep the same order:
    // a touch on `patient_button_3` gives i = 2 and opens "Level_Screen_31". The break lets one
    // touch open at most one patient.
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* button = patients[i];
        if (!framework::contains(button, touch_point)) continue;
        framework::play_sound("Button.mp3");
        button->run_action(framework::bounce(design.width_ratio, design.height_ratio, 1.1f));
        framework::fade_change(this, kFirstScreens[i]);
        break;
    }
    return true;
}

void Level_Screen::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
}

void Level_Screen::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
}

void Level_Screen::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen::Home() {
    // Together with the touch's own sound, the back button sounds twice.
    framework::play_sound("Button.mp3");
    // The fade is requested right after the bounce starts, without waiting for it to end.
    back_button->run_action(framework::bounce(design.width_ratio, design.height_ratio, 1.2f));
    framework::fade_change(this, "HelloWorld");
}
