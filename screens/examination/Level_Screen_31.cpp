#include "screens/examination/Level_Screen_31.h"

#include "framework/hit.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kPulse;
using framework::kVisible;
using framework::examination::kReadingSeconds;
using framework::examination::kTemperatureTick;
using framework::examination::Spot;
using framework::examination::Step;

namespace {

// Where the thermometer shows once it reached the lips.
constexpr Spot kAtLips{455.88f, 611.84f};
// The syringe lies where patients 1 and 2 have the drip.
constexpr Spot kSyringeHome{560.71f, 80.71f};
constexpr Spot kSyringeMarker{542.74f, 419.15f};
// Snapped into place, the syringe sits above its spot with its button below
// it, clear of the syringe's box, which a touch down tests first.
constexpr Spot kSyringeInPlace{537.75f, 334.29f};
constexpr Spot kSyringeButton{540, 260};
constexpr float kInjectionSeconds = 1.5f;

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_31::scene() {
    return framework::scene_of(new Level_Screen_31(), "Level_Screen_31");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_31", &Level_Screen_31::scene);
}

bool Level_Screen_31::init() {
    if (!Layer::init()) return false;
    exam.begin(framework::begin_level_screen(this));
    const framework::LayoutRow patient[] = {
        {&background, "background", "l1_bg.png", 0, 0, 0, kCentre},
        {&body, "body", "l3_body.png", 364.03f, 446.11f, 0},
    };
    exam.add_rows(patient);
    exam.add_face();
    // The stethoscope's probe (parked) and the hidden drop targets of the
    // thermometer, the stethoscope, the heart panel, the syringe, the mask and the lamp.
    const framework::LayoutRow zones[] = {
        {&stethoscope.stethoscope_probe, "stethoscope_probe", "pimple_dott_2.png", 2000, 2000, -1},
        {&target_zone_1, "target_zone_1", "pimple_dott.png", 401.97f, 611.84f, -1},
        {&stethoscope.stethoscope_target, "stethoscope_target", "red-dot.png", 425.93f, 443.11f, -1,
         kVisible, 0.7f},
        {&heart.target_zone_3, "target_zone_3", "pimple_dott.png", 437.91f, 428.14f, -1},
        {&target_zone_4, "target_zone_4", "pimple_dott.png", 542.74f, 419.15f, -1},
        {&mask.target_zone_5, "target_zone_5", "pimple_dott.png", 366.03f, 634.80f, -1},
        {&lamp.target_zone_6, "target_zone_6", "pimple_dott.png", 364.03f, 708.68f, -1},
    };
    exam.add_rows(zones);
    // The first marker pulses at the lips from the start, as does the thermometer.
    const framework::LayoutRow markers[] = {
        {&exam.start_marker, "start_marker", "red-dot.png", 397.98f, 614.83f, 150, kPulse},
        {&exam.target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
    };
    exam.add_rows(markers);
    thermometer.add(exam, kPulse);
    stethoscope.add(exam);
    heart.add(exam);
    // The syringe's button is drawn above every tool, even a raised one.
    const framework::LayoutRow syringe[] = {
        {&injection_tool, "injection_tool", "injection_tool.png", kSyringeHome.x, kSyringeHome.y,
         5},
        {&injection_button, "injection_button", "red-dot.png", 5000, 5000, 501},
    };
    exam.add_rows(syringe);
    mask.add(exam);
    lamp.add(exam);
    framework::examination::start_blinking(exam.eyes);
    framework::listen_for_touches(this);
    return true;
}

std::array<Step, 6> Level_Screen_31::steps() const {
    return {{
        {thermometer.thermometer_tool, nullptr, target_zone_1},
        {stethoscope.stethoscope_tool, stethoscope.stethoscope_probe,
         stethoscope.stethoscope_target},
        {heart.heart_panel_tool, heart.ecg_probe, heart.target_zone_3},
        {injection_tool, nullptr, target_zone_4},
        {mask.oxygen_tool, nullptr, mask.target_zone_5},
        {lamp.light_tool, nullptr, lamp.target_zone_6},
    }};
}

engine::OpenTask Level_Screen_31::open_task() const {
    const bool plunger = exam.step == 4 && injection_button_shown;
    return exam.open_task(steps(), plunger ? injection_button : nullptr);
}

Level_Screen_31::~Level_Screen_31() {
    exam.stop_loop();
    stethoscope.stop_beat();
}

void Level_Screen_31::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &exam.step},
                                    {"held_tool", &exam.held_tool},
                                    {"temperature", &thermometer.temperature},
                                    {"loop_sound_playing", &exam.loop_sound_playing},
                                    {"beat_sound_playing", &stethoscope.beat_sound_playing}});
}

bool Level_Screen_31::on_touch_began(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // A touch that picks nothing leaves `held_tool` as it was: a tool left
    // lying where it was dropped is still in the hand. A touch off the
    // syringe in step 4 may be on its button.
    const int picked = exam.touched_step(steps());
    if (picked == 1) exam.pick(thermometer.thermometer_tool, 1);
    if (picked == 2) exam.pick(stethoscope.stethoscope_tool, 2);
    if (picked == 3) heart.pick(exam);
    if (picked == 4) exam.pick(injection_tool, 4);
    if (picked == 5) exam.pick(mask.oxygen_tool, 5);
    if (picked == 6) lamp.pick(exam);
    if (picked == 0 && exam.step == 4 && press_plunger()) {
        schedule_once(&Level_Screen_31::injection_hide, kInjectionSeconds);
        exam.pause_input();
    }
    return true;
}

void Level_Screen_31::on_touch_moved(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // The reading starts at the thermometer's first contact with the lips.
    const int held = exam.held_tool;
    if (held == 1 && thermometer.move(exam, target_zone_1, kAtLips, exam.start_marker)) {
        BP_Animation_Show();
    }
    if (held == 2 && stethoscope.move(exam)) TM_Animation_Show();
    if (held == 3 && heart.move(exam)) Heart_Animation_Show();
    if (held == 4) move_syringe();
    if (held == 5 && mask.move(exam)) lamp.open(exam);
    if (held == 6 && lamp.move(exam)) schedule_once(&Level_Screen_31::Heart_Surgery, 1.5f);
}

void Level_Screen_31::on_touch_ended(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(exam.touch_point);
    // The syringe and the lamp have no touch up: each stays where it was
    // left, still held, and the next drag carries it from there.
    const int held = exam.held_tool;
    if (held == 1) thermometer.drop(exam);
    if (held == 2) stethoscope.drop(exam);
    if (held == 3) heart.drop(exam);
    if (held == 5) mask.drop(exam);
}

void Level_Screen_31::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_31::move_syringe() {
    // It follows the finger again on the next move; its button shows only while it is in place.
    exam.follow(injection_tool);
    if (!framework::meets(injection_tool, target_zone_4)) {
        exam.park(injection_button, 5000, 5000);
        injection_button_shown = false;
        return;
    }
    framework::examination::contact_sound();
    exam.place(injection_tool, kSyringeInPlace);
    exam.place(injection_button, kSyringeButton);
    injection_button_shown = true;
}

bool Level_Screen_31::press_plunger() {
    // The button presses the plunger, without the button sound.
    if (!framework::contains(injection_button, exam.touch_point)) return false;
    exam.lips->set_image(exam.faces().contact);
    injection_tool->set_image("injection_02.png");
    exam.park(injection_button, 5000, 5000);
    injection_button_shown = false;
    return true;
}

void Level_Screen_31::BP_Animation_Show() {
    exam.pause_input();
    thermometer.show_reading(exam, {490, 615});
    schedule(&Level_Screen_31::temp_plus, kTemperatureTick);
    schedule_once(&Level_Screen_31::BP_Animation_Hide, kReadingSeconds);
}

void Level_Screen_31::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 43.
    thermometer.count(43);
}

void Level_Screen_31::BP_Animation_Hide(float) {
    exam.end_reading();
    thermometer.end_reading(exam);
    thermometer.return_home(exam);
    stethoscope.open(exam);
}

void Level_Screen_31::TM_Animation_Show() {
    exam.pause_input();
    stethoscope.show_reading(exam);
    schedule_once(&Level_Screen_31::TM_Animation_Hide, kReadingSeconds);
}

void Level_Screen_31::TM_Animation_Hide(float) {
    exam.end_reading();
    stethoscope.end_reading(exam);
    heart.open(exam);
}

void Level_Screen_31::Heart_Animation_Show() {
    exam.pause_input();
    heart.show_reading(exam);
    schedule_once(&Level_Screen_31::Heart_Animation_Hide, kReadingSeconds);
}

void Level_Screen_31::Heart_Animation_Hide(float) {
    exam.end_reading();
    heart.end_reading(exam);
    exam.open_step(4, injection_tool);
    exam.point_marker(kSyringeMarker);
}

void Level_Screen_31::injection_hide(float) {
    framework::resume_input(this);
    injection_tool->set_image("injection_tool.png");
    exam.place(injection_tool, kSyringeHome);
    exam.park(injection_button, 5000, 5000);
    mask.open(exam);
    exam.ParticalCleanStars();
}

void Level_Screen_31::Heart_Surgery(float) {
    framework::go_forward(this);
}
