#include "screens/examination/Level_Screen_41.h"

#include "engine/action.h"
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

// Touch down on the open step's tool: its pulse stops where it is, it is
// held, and `raised` (the tool itself, or the drip's line) goes on top for good.
void pick_up(L& s, engine::Sprite* tool, engine::Sprite* raised) {
    tool->stop_all_actions();
    s.held_tool = s.step;
    s.reorder_child(raised, exam::kRaisedZ);
}

void pick_tool(L& s, engine::Sprite* tool) {
    pick_up(s, tool, tool);
    s.sound_method();
}

// Step 1: the reading starts at the thermometer's first contact with the mouth.
void move_thermometer(L& s) {
    if (exam::move_thermometer(s, s.target_zone_1, {450.88f, 611.84f}, s.start_marker, kLips)) {
        s.BP_Animation_Show();
    }
}

void drop_thermometer(L& s) {
    exam::slide_home(s, s.thermometer_tool, kThermometerHome);
    s.held_tool = 0;
}

// Step 2: only the probe ahead of the torch's glass looks; the torch itself
// may cover the ear without a hit. At the ear the lit torch shows instead.
void move_torch(L& s) {
    exam::follow(s, s.torch_tool);
    exam::follow(s, s.torch_probe, 90, 30);
    if (!framework::meets(s.torch_probe, s.torch_target)) return;
    exam::touch_patient(s, kLips);
    s.torch_lit->set_visible(true);
    s.torch_tool->set_visible(false);
    framework::park(s, s.target_marker);
    s.TM_Animation_Show();
}

void drop_torch(L& s) {
    s.torch_tool->set_visible(true);
    s.torch_lit->set_visible(false);
    framework::park(s, s.torch_probe);
    exam::slide_home(s, s.torch_tool, kTorchHome);
    s.held_tool = 0;
}

// Step 3: the probe below and left of the finger finds the ear. The bottle
// then shows tipped over it with its drop, and the tray bottle slides home
// unseen.
void move_ear_drops(L& s) {
    exam::follow(s, s.ear_drop_tool);
    exam::follow(s, s.ear_drop_probe, -50, -50);
    if (!framework::meets(s.ear_drop_probe, s.target_zone_3)) return;
    exam::contact_sound();
    s.ear_drop_tool->set_visible(false);
    s.ear_drop_placed->set_visible(true);
    s.ear_drop->set_visible(true);
    s.lips->set_image(kLips.contact);
    framework::park(s, s.target_marker);
    framework::park(s, s.ear_drop_probe);
    exam::slide_home(s, s.ear_drop_tool, kEarDropHome);
    s.Heart_Animation_Show();
}

void drop_ear_drops(L& s) {
    s.ear_drop_tool->set_visible(true);
    exam::slide_home(s, s.ear_drop_tool, kEarDropHome);
    s.held_tool = 0;
}

}  // namespace

// The six tasks in their order. The first three hits start a reading that
// pauses input with the tool still held, so each runs once; the last three
// let go of the tool at once. The lamp has no touch up: it stays where it
// was dropped, still held, and the next drag anywhere carries it from there.
const exam::Task<L> Level_Screen_41::kTasks[6] = {
    {&L::thermometer_tool, [](L& s) { pick_tool(s, s.thermometer_tool); }, move_thermometer,
     drop_thermometer},
    {&L::torch_tool, [](L& s) { pick_tool(s, s.torch_tool); }, move_torch, drop_torch},
    {&L::ear_drop_tool, [](L& s) { pick_tool(s, s.ear_drop_tool); }, move_ear_drops,
     drop_ear_drops},
    {&L::blood_pipe_tool,
     [](L& s) {
         pick_up(s, s.blood_pipe_tool, s.blood_pipe);
         s.sound_method();
     },
     [](L& s) { exam::move_drip(s, kLips); }, exam::drop_drip<L>},
    {&L::oxygen_tool, [](L& s) { pick_tool(s, s.oxygen_tool); },
     [](L& s) { exam::move_oxygen(s, kLips); }, exam::drop_oxygen<L>},
    {&L::light_tool,
     [](L& s) {
         pick_up(s, s.light_tool, s.light_tool);
         s.reorder_child(s.light_beam, 400);
         s.light_beam->set_visible(true);
         s.sound_method();
     },
     [](L& s) { exam::move_lamp(s); }, nullptr},
};

engine::RefPtr<engine::Scene> Level_Screen_41::scene() {
    return framework::scene_of<Level_Screen_41>("Level_Screen_41");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_41", &Level_Screen_41::scene);
}

Level_Screen_41::~Level_Screen_41() { framework::stop_looping(loop_sound_id, loop_sound_playing); }

// No eyes and no brows on this face: the lips sit straight on the body.
void Level_Screen_41::add_layout() {
    framework::build_layout(*this, kPatient);
    framework::build_layout(*this, exam::kFaceZoneRows<L>);
    framework::build_layout(*this, kFirstTools);
    framework::build_layout(*this, exam::kDripRows<L>);
    framework::build_layout(*this, exam::kOxygenAndLampRows<L>);
}

void Level_Screen_41::add_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"temperature", &L::temperature},
                                  {"loop_sound_playing", &L::loop_sound_playing}});
}

void Level_Screen_41::BP_Animation_Show() {
    framework::pause_input(this);
    exam::show_temperature(*this, {488, 615});
    schedule_once(&L::BP_Animation_Hide, exam::kReadingSeconds);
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

void Level_Screen_41::TM_Animation_Show() {
    framework::pause_input(this);
    schedule_once(&L::TM_Animation_Hide, kTorchSeconds);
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

void Level_Screen_41::Heart_Animation_Hide(float) {
    // The tray bottle slid home while it was hidden; the faded drop stays in the ear.
    exam::end_reading(*this, kLips);
    ear_drop_tool->set_visible(true);
    ear_drop_placed->set_visible(false);
    exam::open_drip(*this);
}
