#include "screens/examination/Level_Screen_31.h"

#include "framework/design.h"
#include "framework/examination.h"
#include "framework/examination_layout.h"
#include "framework/examination_tasks.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

namespace exam = framework::examination;
using Screen = Level_Screen_31;

// The thermometer takes the cuff's tray place of patients 1 and 2, the
// syringe the drip's.
constexpr exam::Spot kThermometerHome{114.44f, 75.72f};
constexpr exam::Spot kThermometerAtLips{455.88f, 611.84f};
constexpr exam::Spot kTemperatureLabel{490, 615};
constexpr exam::Spot kStethoscopeMarker{425.93f, 443.11f};
constexpr exam::Spot kSyringeHome{560.71f, 80.71f};
constexpr exam::Spot kSyringeMarker{542.74f, 419.15f};
// Snapped into place, the syringe sits above its spot with its button below
// it, clear of the syringe's box, which a touch down tests first.
constexpr exam::Spot kSyringeInPlace{537.75f, 334.29f};
constexpr exam::Spot kSyringeButton{540, 260};
constexpr float kInjectionSeconds = 1.5f;

const framework::SpriteRow<Screen> kPatient[] = {
    {&Screen::background, "background", "l1_bg.png", 0, 0, 0, framework::kCentre},
    {&Screen::body, "body", "l3_body.png", 364.03f, 446.11f, 0},
};

// The hidden drop targets of the thermometer, the stethoscope's probe, the
// heart panel and the syringe, under the background.
const framework::SpriteRow<Screen> kBodyZones[] = {
    {&Screen::stethoscope_probe, "stethoscope_probe", "pimple_dott_2.png", 2000, 2000, -1},
    {&Screen::target_zone_1, "target_zone_1", "pimple_dott.png", 401.97f, 611.84f, -1},
    {&Screen::stethoscope_target, "stethoscope_target", "red-dot.png", 425.93f, 443.11f, -1,
     framework::kVisible, 0.7f},
    {&Screen::target_zone_3, "target_zone_3", "pimple_dott.png", 437.91f, 428.14f, -1},
    {&Screen::target_zone_4, "target_zone_4", "pimple_dott.png", 542.74f, 419.15f, -1},
};

// The first marker pulses at the lips from the start, as does the thermometer.
const framework::SpriteRow<Screen> kThermometer[] = {
    {&Screen::start_marker, "start_marker", "red-dot.png", 397.98f, 614.83f, 150,
     framework::kPulse},
    {&Screen::target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
    {&Screen::thermometer_tool, "thermometer_tool", "thermometer.png", kThermometerHome.x,
     kThermometerHome.y, 5, framework::kPulse},
    {&Screen::thermometer_placed, "thermometer_placed", "thermometer.png", 2000, 2000, 5},
};

// The syringe's button is drawn above every tool, even a raised one.
const framework::SpriteRow<Screen> kSyringe[] = {
    {&Screen::injection_tool, "injection_tool", "injection_tool.png", kSyringeHome.x,
     kSyringeHome.y, 5},
    {&Screen::injection_button, "injection_button", "red-dot.png", 5000, 5000, 501},
};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_31::scene() {
    return framework::scene_of<Level_Screen_31>("Level_Screen_31");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_31", &Level_Screen_31::scene);
}

Level_Screen_31::~Level_Screen_31() {
    framework::stop_looping(loop_sound_id, loop_sound_playing);
    framework::stop_looping(beat_sound_id, beat_sound_playing);
}

void Level_Screen_31::add_layout() {
    framework::build_layout(*this, kPatient);
    framework::build_layout(*this, exam::kFaceRows<Screen>);
    framework::build_layout(*this, kBodyZones);
    framework::build_layout(*this, exam::kFaceZoneRows<Screen>);
    framework::build_layout(*this, kThermometer);
    framework::build_layout(*this, exam::kStethoscopeRows<Screen>);
    framework::build_layout(*this, exam::kHeartPanelRows<Screen>);
    framework::build_layout(*this, kSyringe);
    framework::build_layout(*this, exam::kOxygenAndLampRows<Screen>);
    exam::start_blinking(eyes);
}

void Level_Screen_31::add_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"temperature", &Screen::temperature},
                                  {"loop_sound_playing", &Screen::loop_sound_playing},
                                  {"beat_sound_playing", &Screen::beat_sound_playing}});
}

namespace {

// Step 1: the reading starts at the thermometer's first contact with the lips.
void move_thermometer(Screen& s) {
    if (exam::move_thermometer(s, s.target_zone_1, kThermometerAtLips, s.start_marker)) {
        s.BP_Animation_Show();
    }
}

void drop_thermometer(Screen& s) {
    exam::slide_home(s, s.thermometer_tool, kThermometerHome);
    s.held_tool = 0;
}

// Step 4: the syringe snaps into place on every move that reaches its spot and
// follows the finger again on the next; its button shows only while it is there.
void move_syringe(Screen& s) {
    exam::follow(s, s.injection_tool);
    if (!framework::meets(s.injection_tool, s.target_zone_4)) {
        framework::park(s, s.injection_button, 5000, 5000);
        return;
    }
    exam::contact_sound();
    exam::place(s, s.injection_tool, kSyringeInPlace);
    exam::place(s, s.injection_button, kSyringeButton);
}

// The button presses the plunger, without the button sound; input waits
// until the syringe goes back to the tray.
void press_plunger(Screen& s) {
    if (!framework::contains(s.injection_button, s.touch_point)) return;
    s.lips->set_image(exam::kLips.contact);
    s.injection_tool->set_image("injection_02.png");
    framework::park(s, s.injection_button, 5000, 5000);
    s.schedule_once(&Screen::injection_hide, kInjectionSeconds);
    framework::pause_input(&s);
}

}  // namespace

// The six tasks in their order. The syringe and the lamp have no touch up:
// each stays where it was left, still held, and the next drag carries it
// from there.
const exam::Task<Screen> Level_Screen_31::kTasks[6] = {
    {&Screen::thermometer_tool, [](Screen& s) { exam::pick(s, s.thermometer_tool, 1); },
     move_thermometer, drop_thermometer},
    {&Screen::stethoscope_tool, [](Screen& s) { exam::pick(s, s.stethoscope_tool, 2); },
     [](Screen& s) {
         if (exam::move_stethoscope(s)) s.TM_Animation_Show();
     },
     exam::drop_stethoscope<Screen>},
    {&Screen::heart_panel_tool, exam::pick_heart_panel<Screen>,
     [](Screen& s) {
         if (exam::move_heart_panel(s)) s.Heart_Animation_Show();
     },
     exam::drop_heart_panel<Screen>},
    {&Screen::injection_tool, [](Screen& s) { exam::pick(s, s.injection_tool, 4); }, move_syringe,
     nullptr, press_plunger},
    {&Screen::oxygen_tool, [](Screen& s) { exam::pick(s, s.oxygen_tool, 5); },
     [](Screen& s) { exam::move_oxygen(s); }, exam::drop_oxygen<Screen>},
    {&Screen::light_tool, exam::pick_lamp<Screen>, [](Screen& s) { exam::move_lamp(s); }, nullptr},
};

void Level_Screen_31::BP_Animation_Show() {
    framework::pause_input(this);
    exam::show_temperature(*this, kTemperatureLabel);
    schedule_once(&Screen::BP_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_31::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 43.
    exam::count_temperature(*this, 43);
}

void Level_Screen_31::BP_Animation_Hide(float) {
    exam::end_reading(*this);
    exam::end_temperature(*this);
    exam::return_thermometer(*this, kThermometerHome);
    exam::open_task(*this, 2, stethoscope_tool);
    exam::point_marker(*this, kStethoscopeMarker);
}

void Level_Screen_31::TM_Animation_Show() {
    framework::pause_input(this);
    exam::show_heartbeat(*this);
    schedule_once(&Screen::TM_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_31::TM_Animation_Hide(float) {
    exam::end_reading(*this);
    exam::end_heartbeat(*this);
    exam::open_heart_scan(*this);
}

void Level_Screen_31::Heart_Animation_Show() {
    framework::pause_input(this);
    exam::show_heart_scan(*this);
    schedule_once(&Screen::Heart_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_31::Heart_Animation_Hide(float) {
    exam::end_reading(*this);
    exam::end_heart_scan(*this);
    exam::open_task(*this, 4, injection_tool);
    exam::point_marker(*this, kSyringeMarker);
}

void Level_Screen_31::injection_hide(float) {
    framework::resume_input(this);
    injection_tool->set_image("injection_tool.png");
    exam::place(*this, injection_tool, kSyringeHome);
    framework::park(*this, injection_button, 5000, 5000);
    // The marker's pulse from the syringe's spot goes on over the mouth.
    exam::place(*this, target_marker, exam::kOxygenMarker);
    framework::start_hint_pulse(*this, oxygen_tool);
    ParticalCleanStars();
    step = 5;
    held_tool = 0;
}
