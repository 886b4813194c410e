#include "screens/menus/Level_Screen.h"

#include "app/AdCall_Jni.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

constexpr float kLeft = 179.335754f, kRight = 583.671631f;
constexpr float kTop = 616.82782f, kBottom = 223.473923f;

const framework::SpriteRow<Level_Screen> kLayout[] = {
    {&Level_Screen::background, "background", "levelscreen_bg.png", 0, 0, 0, framework::kCentre},
    {&Level_Screen::back_button, "back_button", "levelscreen_back_button.png", 77.502998f,
     874.404724f},
    {&Level_Screen::patient_button_1, "patient_button_1", "l1.png", kLeft, kTop},
    {&Level_Screen::patient_button_2, "patient_button_2", "l2.png", kRight, kTop},
    {&Level_Screen::patient_button_3, "patient_button_3", "l3.png", kLeft, kBottom},
    {&Level_Screen::patient_button_4, "patient_button_4", "l4.png", kRight, kBottom},
};

// Each patient button and the first screen of that patient's chain.
struct Patient {
    engine::Sprite* Level_Screen::*button;
    const char* first_screen;
};
constexpr Patient kPatients[] = {
    {&Level_Screen::patient_button_1, "Level_Screen_1"},
    {&Level_Screen::patient_button_2, "Level_Screen_21"},
    {&Level_Screen::patient_button_3, "Level_Screen_31"},
    {&Level_Screen::patient_button_4, "Level_Screen_41"},
};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen::scene() {
    return framework::scene_of<Level_Screen>("Level_Screen");
}

namespace {
const bool registered = framework::register_screen("Level_Screen", &Level_Screen::scene);
}

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    // The request goes out on every visit, before anything is built.
    AdCall_Jni::showFullScreenAd();
    framework::listen_for_keys(this);
    framework::read_visible_size(*this);

    framework::build_layout(*this, kLayout);
    // The diagonals pulse in turn: the reversed buttons hold still for half a
    // second, then grow while the others shrink.
    patient_button_1->run_action(framework::hint_pulse(width_ratio, height_ratio));
    patient_button_2->run_action(framework::reversed_hint_pulse(width_ratio, height_ratio));
    patient_button_3->run_action(framework::reversed_hint_pulse(width_ratio, height_ratio));
    patient_button_4->run_action(framework::hint_pulse(width_ratio, height_ratio));

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (framework::contains(back_button, touch_point)) {
        framework::play_sound("Button.mp3");
        Home();
    }
    for (const Patient& patient : kPatients) {
        engine::Sprite* button = this->*(patient.button);
        if (!framework::contains(button, touch_point)) continue;
        framework::play_sound("Button.mp3");
        button->run_action(framework::bounce(width_ratio, height_ratio, 1.1f));
        framework::fade_change(this, patient.first_screen);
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
    back_button->run_action(framework::bounce(width_ratio, height_ratio, 1.2f));
    framework::fade_change(this, "HelloWorld");
}
