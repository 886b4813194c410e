#include "screens/examination/Level_Screen_41.h"

#include "engine/action.h"
#include "framework/hit.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kHidden;
using framework::kPulse;
using framework::kVisible;
using framework::examination::kReadingSeconds;
using framework::examination::kTemperatureTick;
using framework::examination::Spot;
using framework::examination::Step;

namespace {

// Where the thermometer shows once it reached the mouth.
constexpr Spot kInMouth{450.88f, 611.84f};
constexpr Spot kTorchHome{260.20f, 75.72f};
constexpr Spot kEarDropHome{419.94f, 73.72f};
/// Where the drop ends its fall, in the ear.
constexpr Spot kDropInEar{267.19f, 672.74f};

constexpr float kTorchSeconds = 2;
constexpr float kEarDropSeconds = 3;

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_41::scene() {
    return framework::scene_of(new Level_Screen_41(), "Level_Screen_41");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_41", &Level_Screen_41::scene);
}

bool Level_Screen_41::init() {
    if (!Layer::init()) return false;
    exam.begin(framework::begin_level_screen(this));
    // No eyes and no brows on this face: the lips sit straight on the body.
    // The torch's target and the drops' spot are both the ear.
    const framework::LayoutRow patient[] = {
        {&background, "background", "l1_bg.png", 0, 0, 0, kCentre},
        {&body, "body", "l4_body.png", 363.03f, 562.92f, 0},
        {&exam.lips, "lips", exam.faces().rest, 367.03f, 611.84f, 0},
        {&exam.tool_tray, "tool_tray", "penal.png", 384, 95.68f, 4},
        {&torch_probe, "torch_probe", "pimple_dott_2.png", 2000, 2000, -1},
        {&target_zone_1, "target_zone_1", "pimple_dott.png", 401.97f, 611.84f, -1},
        {&torch_target, "torch_target", "red-dot.png", 267.19f, 671.74f, -1, kVisible, 0.7f},
        {&target_zone_3, "target_zone_3", "pimple_dott.png", 267.19f, 671.74f, -1},
        {&drip.target_zone_4, "target_zone_4", "pimple_dott.png", 563.70f, 297.35f, -1},
        {&mask.target_zone_5, "target_zone_5", "pimple_dott.png", 366.03f, 634.80f, -1},
        {&lamp.target_zone_6, "target_zone_6", "pimple_dott.png", 364.03f, 708.68f, -1},
        {&exam.start_marker, "start_marker", "red-dot.png", 397.98f, 614.83f, 150, kPulse},
        {&exam.target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
    };
    exam.add_rows(patient);
    thermometer.add(exam, kPulse);
    const framework::LayoutRow ear_tools[] = {
        {&torch_tool, "torch_tool", "tourch_tool.png", kTorchHome.x, kTorchHome.y, 5},
        {&torch_lit, "torch_lit", "tourch_1.png", 179.34f, 650.77f, 5, kHidden},
        {&ear_drop_tool, "ear_drop_tool", "ear_drop_tool.png", kEarDropHome.x, kEarDropHome.y, 5},
        {&ear_drop_placed, "ear_drop_placed", "ear_drop_tool.png", 186.32f, 748.61f, 5, kHidden},
        {&ear_drop_probe, "ear_drop_probe", "red-dot.png", 2000, 2000, -1, kVisible, 0.5f},
        {&ear_drop, "ear_drop", "ear_drop.png", 267.19f, 735.63f, 5, kHidden},
    };
    exam.add_rows(ear_tools);
    drip.add(exam);
    mask.add(exam);
    lamp.add(exam);
    framework::listen_for_touches(this);
    return true;
}

std::array<Step, 6> Level_Screen_41::steps() const {
    return {{
        {thermometer.thermometer_tool, nullptr, target_zone_1},
        {torch_tool, torch_probe, torch_target},
        {ear_drop_tool, ear_drop_probe, target_zone_3},
        {drip.blood_pipe_tool, drip.blood_pipe, drip.target_zone_4},
        {mask.oxygen_tool, nullptr, mask.target_zone_5},
        {lamp.light_tool, nullptr, lamp.target_zone_6},
    }};
}

engine::OpenTask Level_Screen_41::open_task() const {
    return exam.open_task(steps(), nullptr);
}

Level_Screen_41::~Level_Screen_41() {
    exam.stop_loop();
}

void Level_Screen_41::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &exam.step},
                                    {"held_tool", &exam.held_tool},
                                    {"temperature", &thermometer.temperature},
                                    {"loop_sound_playing", &exam.loop_sound_playing}});
}

bool Level_Screen_41::on_touch_began(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // A touch that picks nothing leaves `held_tool` as it was: the lamp left
    // lying where it was dropped is still in the hand.
    const int picked = exam.touched_step(steps());
    if (picked == 1) exam.pick(thermometer.thermometer_tool, 1);
    if (picked == 2) exam.pick(torch_tool, 2);
    if (picked == 3) exam.pick(ear_drop_tool, 3);
    if (picked == 4) drip.pick(exam);
    if (picked == 5) exam.pick(mask.oxygen_tool, 5);
    if (picked == 6) lamp.pick(exam);
    return true;
}

// The first three hits start a reading that pauses input with the tool still
// held, so each runs once; the last three let go of the tool at once.
void Level_Screen_41::on_touch_moved(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // The reading starts at the thermometer's first contact with the mouth.
    const int held = exam.held_tool;
    if (held == 1 && thermometer.move(exam, target_zone_1, kInMouth, exam.start_marker)) {
        BP_Animation_Show();
    }
    if (held == 2) move_torch();
    if (held == 3) move_ear_drops();
    if (held == 4 && drip.move(exam)) mask.open(exam);
    if (held == 5 && mask.move(exam)) lamp.open(exam);
    if (held == 6 && lamp.move(exam)) schedule_once(&Level_Screen_41::Heart_Surgery, 1.5f);
}

void Level_Screen_41::on_touch_ended(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(exam.touch_point);
    // The lamp has no touch up: it stays where it was dropped, still held.
    const int held = exam.held_tool;
    if (held == 1) thermometer.drop(exam);
    if (held == 2) drop_torch();
    if (held == 3) drop_ear_drops();
    if (held == 4) drip.drop(exam);
    if (held == 5) mask.drop(exam);
}

void Level_Screen_41::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_41::move_torch() {
    // The torch itself may cover the ear without a hit. At the ear the lit torch shows instead.
    exam.follow(torch_tool);
    exam.follow(torch_probe, 90, 30);
    if (!framework::meets(torch_probe, torch_target)) return;
    exam.touch_patient();
    torch_lit->set_visible(true);
    torch_tool->set_visible(false);
    exam.park(exam.target_marker);
    TM_Animation_Show();
}

void Level_Screen_41::drop_torch() {
    torch_tool->set_visible(true);
    torch_lit->set_visible(false);
    exam.park(torch_probe);
    exam.slide_home(torch_tool, kTorchHome);
    exam.held_tool = 0;
}

void Level_Screen_41::move_ear_drops() {
    // At the ear the bottle shows tipped over it with its drop, and the tray
    // bottle slides home unseen.
    exam.follow(ear_drop_tool);
    exam.follow(ear_drop_probe, -50, -50);
    if (!framework::meets(ear_drop_probe, target_zone_3)) return;
    framework::examination::contact_sound();
    ear_drop_tool->set_visible(false);
    ear_drop_placed->set_visible(true);
    ear_drop->set_visible(true);
    exam.lips->set_image(exam.faces().contact);
    exam.park(exam.target_marker);
    exam.park(ear_drop_probe);
    exam.slide_home(ear_drop_tool, kEarDropHome);
    Heart_Animation_Show();
}

void Level_Screen_41::drop_ear_drops() {
    ear_drop_tool->set_visible(true);
    exam.slide_home(ear_drop_tool, kEarDropHome);
    exam.held_tool = 0;
}

void Level_Screen_41::BP_Animation_Show() {
    exam.pause_input();
    thermometer.show_reading(exam, {488, 615});
    schedule(&Level_Screen_41::temp_plus, kTemperatureTick);
    schedule_once(&Level_Screen_41::BP_Animation_Hide, kReadingSeconds);
}

void Level_Screen_41::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 45.
    thermometer.count(45);
}

void Level_Screen_41::BP_Animation_Hide(float) {
    exam.end_reading();
    thermometer.end_reading(exam);
    thermometer.return_home(exam);
    exam.open_step(2, torch_tool);
    exam.point_marker({266.19f, 673.73f});
}

void Level_Screen_41::TM_Animation_Show() {
    exam.pause_input();
    schedule_once(&Level_Screen_41::TM_Animation_Hide, kTorchSeconds);
}

void Level_Screen_41::TM_Animation_Hide(float) {
    // The probe stays by the ear; it is tested only while the torch is held.
    exam.end_reading();
    torch_tool->set_visible(true);
    torch_lit->set_visible(false);
    exam.slide_home(torch_tool, kTorchHome);
    exam.open_step(3, ear_drop_tool);
    exam.point_marker({269.19f, 671.74f});
}

void Level_Screen_41::Heart_Animation_Show() {
    exam.pause_input();
    // The drop falls into the ear in 1 s and has faded away after 3 s.
    ear_drop->set_visible(true);
    ear_drop->run_action(engine::move_to(1, exam.design.at(kDropInEar.x, kDropInEar.y)));
    ear_drop->run_action(engine::fade_out(3));
    // The tipped bottle is squeezed once.
    ear_drop_placed->set_rotation(-150);
    ear_drop_placed->run_action(
        engine::sequence({engine::rotate_by(0.5, 10), engine::rotate_by(0.5, -10)}));
    schedule_once(&Level_Screen_41::Heart_Animation_Hide, kEarDropSeconds);
}

void Level_Screen_41::Heart_Animation_Hide(float) {
    // The tray bottle slid home while it was hidden; the faded drop stays in the ear.
    exam.end_reading();
    ear_drop_tool->set_visible(true);
    ear_drop_placed->set_visible(false);
    drip.open(exam);
}

void Level_Screen_41::Heart_Surgery(float) {
    framework::go_forward(this);
}
