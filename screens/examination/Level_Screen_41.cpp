#include "screens/examination/Level_Screen_41.h"

#include "engine/action.h"
#include "framework/design.h"
#include "framework/examination.h"
#include "framework/examination_layout.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

namespace exam = framework::examination;
using L = Level_Screen_41;
using framework::kHidden;
using framework::kPulse;
using framework::kVisible;

/// Patient 4's lips: open on every contact, closed again when a reading ends.
constexpr exam::Lips kLips{"l4_lips_02.png", "l4_lips_01.png"};

constexpr exam::Spot kThermometerHome{100.44f, 75.72f};
constexpr exam::Spot kTorchHome{260.20f, 75.72f};
constexpr exam::Spot kEarDropHome{419.94f, 73.72f};
/// Where the drop ends its fall, in the ear.
constexpr exam::Spot kDropInEar{267.19f, 672.74f};

constexpr float kTorchSeconds = 2;
constexpr float kEarDropSeconds = 3;

// The patient, the probes and hidden spots, the markers and the tools of the
// first three steps. The torch's target and the drops' spot are both the ear.
const framework::SpriteRow<L> kPatient[] = {
    {&L::background, "background", "l1_bg.png", 0, 0, 0, framework::kCentre},
    {&L::body, "body", "l4_body.png", 363.03f, 562.92f, 0},
    {&L::lips, "lips", kLips.rest, 367.03f, 611.84f, 0},
    {&L::tool_tray, "tool_tray", "penal.png", 384, 95.68f, 4},
    {&L::torch_probe, "torch_probe", "pimple_dott_2.png", 2000, 2000, -1},
    {&L::target_zone_1, "target_zone_1", "pimple_dott.png", 401.97f, 611.84f, -1},
    {&L::torch_target, "torch_target", "red-dot.png", 267.19f, 671.74f, -1, kVisible, 0.7f},
    {&L::target_zone_3, "target_zone_3", "pimple_dott.png", 267.19f, 671.74f, -1},
    {&L::target_zone_4, "target_zone_4", "pimple_dott.png", 563.70f, 297.35f, -1},
};

const framework::SpriteRow<L> kFirstTools[] = {
    {&L::start_marker, "start_marker", "red-dot.png", 397.98f, 614.83f, 150, kPulse},
    {&L::target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
    {&L::thermometer_tool, "thermometer_tool", "thermometer.png", kThermometerHome.x,
     kThermometerHome.y, 5, kPulse},
    {&L::thermometer_placed, "thermometer_placed", "thermometer.png", 2000, 2000, 5},
    {&L::torch_tool, "torch_tool", "tourch_tool.png", kTorchHome.x, kTorchHome.y, 5},
    {&L::torch_lit, "torch_lit", "tourch_1.png", 179.34f, 650.77f, 5, kHidden},
    {&L::ear_drop_tool, "ear_drop_tool", "ear_drop_tool.png", kEarDropHome.x, kEarDropHome.y, 5},
    {&L::ear_drop_placed, "ear_drop_placed", "ear_drop_tool.png", 186.32f, 748.61f, 5, kHidden},
    {&L::ear_drop_probe, "ear_drop_probe", "red-dot.png", 2000, 2000, -1, kVisible, 0.5f},
    {&L::ear_drop, "ear_drop", "ear_drop.png", 267.19f, 735.63f, 5, kHidden},
};

// The tool picked in each step (tool k in step k, held as k) and what goes on
// top with it: the drip's line rather than its tray tool.
struct Pick {
    engine::Sprite* L::*tool;
    engine::Sprite* L::*raised;
};
constexpr Pick kPicks[] = {
    {&L::thermometer_tool, &L::thermometer_tool}, {&L::torch_tool, &L::torch_tool},
    {&L::ear_drop_tool, &L::ear_drop_tool},       {&L::blood_pipe_tool, &L::blood_pipe},
    {&L::oxygen_tool, &L::oxygen_tool},           {&L::light_tool, &L::light_tool},
};

/// A move with the torch held; true when the probe, ahead of the torch's
/// glass, reached the ear: the lit torch shows there instead.
bool move_torch(L& s) {
    exam::follow(s, s.torch_tool);
    exam::follow(s, s.torch_probe, 90, 30);
    if (!framework::meets(s.torch_probe, s.torch_target)) return false;
    exam::touch_patient(s, kLips);
    s.torch_lit->set_visible(true);
    s.torch_tool->set_visible(false);
    framework::park(s, s.target_marker);
    return true;
}

/// A move with the drops held; true when the probe below and left of the
/// finger reached the ear: the bottle shows tipped over it with its drop, and
/// the tray bottle slides home unseen.
bool move_ear_drops(L& s) {
    exam::follow(s, s.ear_drop_tool);
    exam::follow(s, s.ear_drop_probe, -50, -50);
    if (!framework::meets(s.ear_drop_probe, s.target_zone_3)) return false;
    exam::contact_sound();
    s.ear_drop_tool->set_visible(false);
    s.ear_drop_placed->set_visible(true);
    s.ear_drop->set_visible(true);
    s.lips->set_image(kLips.contact);
    framework::park(s, s.target_marker);
    framework::park(s, s.ear_drop_probe);
    exam::slide_home(s, s.ear_drop_tool, kEarDropHome);
    return true;
}

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_41::scene() {
    return framework::scene_of<Level_Screen_41>("Level_Screen_41");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_41", &Level_Screen_41::scene);
}

Level_Screen_41::~Level_Screen_41() { framework::stop_looping(loop_sound_id, loop_sound_playing); }

bool Level_Screen_41::init() {
    if (!Layer::init()) return false;
    framework::listen_for_keys(this);
    step = 1;
    held_tool = 0;
    visible_size = engine::Director::instance().visible_size();
    width_ratio = visible_size.width / framework::kDesignWidth;
    height_ratio = visible_size.height / framework::kDesignHeight;

    // No eyes and no brows on this face: the lips sit straight on the body.
    framework::build_layout(*this, kPatient);
    framework::build_layout(*this, exam::kFaceZoneRows<L>);
    framework::build_layout(*this, kFirstTools);
    framework::build_layout(*this, exam::kDripRows<L>);
    framework::build_layout(*this, exam::kOxygenAndLampRows<L>);

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen_41::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    // Only the open step's tool answers; a touch that picks nothing leaves
    // `held_tool` as it was (the dropped lamp stays held).
    if (step < 1 || step > 6) return true;
    const Pick& pick = kPicks[step - 1];
    engine::Sprite* tool = this->*pick.tool;
    if (!framework::contains(tool, touch_point)) return true;
    tool->stop_all_actions();
    held_tool = step;
    reorder_child(this->*pick.raised, exam::kRaisedZ);
    if (tool == light_tool) {
        reorder_child(light_beam, 400);
        light_beam->set_visible(true);
    }
    sound_method();
    return true;
}

void Level_Screen_41::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    // The first three hits start a reading that pauses input with the tool
    // still held, so each runs once; the last three let go of the tool at once.
    switch (held_tool) {
        case 1:
            if (exam::move_thermometer(*this, target_zone_1, {450.88f, 611.84f}, start_marker,
                                       kLips)) {
                BP_Animation_Show();
            }
            break;
        case 2:
            if (move_torch(*this)) TM_Animation_Show();
            break;
        case 3:
            if (move_ear_drops(*this)) Heart_Animation_Show();
            break;
        case 4:
            exam::move_drip(*this, kLips);
            break;
        case 5:
            exam::move_oxygen(*this, kLips);
            break;
        case 6:
            exam::move_lamp(*this);
            break;
    }
}

void Level_Screen_41::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    switch (held_tool) {
        case 1:
            exam::slide_home(*this, thermometer_tool, kThermometerHome);
            held_tool = 0;
            break;
        case 2:
            torch_tool->set_visible(true);
            torch_lit->set_visible(false);
            framework::park(*this, torch_probe);
            exam::slide_home(*this, torch_tool, kTorchHome);
            held_tool = 0;
            break;
        case 3:
            ear_drop_tool->set_visible(true);
            exam::slide_home(*this, ear_drop_tool, kEarDropHome);
            held_tool = 0;
            break;
        case 4:
            exam::drop_drip(*this);
            break;
        case 5:
            exam::drop_oxygen(*this);
            break;
        case 6:
            // The lamp stays where it was dropped, still held: the next drag
            // anywhere carries it from there.
            break;
    }
}

void Level_Screen_41::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_41::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"step", &L::step},
                                  {"held_tool", &L::held_tool},
                                  {"temperature", &L::temperature},
                                  {"loop_sound_playing", &L::loop_sound_playing}});
}

void Level_Screen_41::BP_Animation_Show() {
    framework::pause_input(this);
    exam::show_temperature(*this, {488, 615});
    schedule_once(&L::BP_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_41::TM_Animation_Show() {
    framework::pause_input(this);
    schedule_once(&L::TM_Animation_Hide, kTorchSeconds);
}

void Level_Screen_41::Heart_Animation_Show() {
    framework::pause_input(this);
    // The drop falls into the ear in 1 s and has faded away after 3 s.
    ear_drop->set_visible(true);
    ear_drop->run_action(engine::move_to(1, framework::at(*this, kDropInEar.x, kDropInEar.y)));
    ear_drop->run_action(engine::fade_out(3));
    // The tipped bottle is squeezed once.
    ear_drop_placed->set_rotation(-150);
    ear_drop_placed->run_action(
        engine::sequence({engine::rotate_by(0.5, 10), engine::rotate_by(0.5, -10)}));
    schedule_once(&L::Heart_Animation_Hide, kEarDropSeconds);
}

void Level_Screen_41::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 45.
    exam::count_temperature(*this, 45);
}

void Level_Screen_41::BP_Animation_Hide(float) {
    exam::end_reading(*this, kLips);
    exam::end_temperature(*this);
    exam::return_thermometer(*this, kThermometerHome);
    exam::open_task(*this, 2, torch_tool);
    exam::point_marker(*this, {266.19f, 673.73f});
}

void Level_Screen_41::TM_Animation_Hide(float) {
    // The probe stays by the ear; it is tested only while the torch is held.
    exam::end_reading(*this, kLips);
    torch_tool->set_visible(true);
    torch_lit->set_visible(false);
    exam::slide_home(*this, torch_tool, kTorchHome);
    exam::open_task(*this, 3, ear_drop_tool);
    exam::point_marker(*this, {269.19f, 671.74f});
}

void Level_Screen_41::Heart_Animation_Hide(float) {
    // The tray bottle slid home while it was hidden; the faded drop stays in the ear.
    exam::end_reading(*this, kLips);
    ear_drop_tool->set_visible(true);
    ear_drop_placed->set_visible(false);
    exam::open_drip(*this);
}

void Level_Screen_41::Heart_Surgery(float) { framework::go_forward(this); }

void Level_Screen_41::sound_method() { framework::button_sound(); }

void Level_Screen_41::ParticalCleanStars() {
    // Earlier bursts play on in the tree; only the newest answers to the name.
    exam::forget(clean_stars);
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}
