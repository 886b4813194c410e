/*
 * Runs a six-step examination as a chain in which finishing one step opens the next. A touch down
 * picks the open step's tool, the moves drag it and test it against its target, and the touch up
 * drops it. `exam` holds the state the steps share: the current step, the held tool and the last
 * touch point. The first three steps end in a timed reading, a _Show method that pauses input and
 * schedules its _Hide method, which opens the next step. The drip and the mask open their
 * successors directly from the drag, and the lamp schedules the change of screen.
 */
#include "screens/examination/Level_Screen_21.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kVisible;
using framework::examination::kReadingSeconds;
using framework::examination::Step;

engine::RefPtr<engine::Scene> Level_Screen_21::scene() {
    return framework::scene_of(new Level_Screen_21(), "Level_Screen_21");
}

namespace {
// Initialised for its side effect: registering at program start lets the screen be found by name.
// Nothing here reads the constant.
const bool registered = framework::register_screen("Level_Screen_21", &Level_Screen_21::scene);
}

bool Level_Screen_21::init() {
    if (!Layer::init()) return false;
    exam.begin(framework::begin_level_screen(this));
    const framework::LayoutRow patient[] = {
        {&background, "background", "l1_bg.png", 0, 0, 0, kCentre},
        {&body, "body", "l2_body.png", 362.04f, 465.08f, 0},
    };
    // Each row carries the address of a member, so the sprite pointers are null until their rows
    // are added.
    exam.add_rows(patient);
    exam.add_face();
    framework::examination::start_blinking(exam.eyes);
    // The stethoscope's probe (parked) and the hidden spots of the cuff, the
    // heart the probe listens on, the heart scan, the drip, the mask and the lamp.
    const framework::LayoutRow zones[] = {
        {&stethoscope.stethoscope_probe, "stethoscope_probe", "pimple_dott_2.png", 2000, 2000, -1},
        {&cuff.target_zone_1, "target_zone_1", "pimple_dott.png", 539.74f, 423.15f, -1},
        {&stethoscope.stethoscope_target, "stethoscope_target", "red-dot.png", 425.93f, 443.11f, -1,
         kVisible, 0.7f},
        {&heart.target_zone_3, "target_zone_3", "pimple_dott.png", 437.91f, 428.14f, -1},
        {&drip.target_zone_4, "target_zone_4", "pimple_dott.png", 567.70f, 279.38f, -1},
        {&mask.target_zone_5, "target_zone_5", "pimple_dott.png", 366.03f, 634.80f, -1},
        {&lamp.target_zone_6, "target_zone_6", "pimple_dott.png", 364.03f, 708.68f, -1},
    };
    // Order -1 puts these sprites beneath the background at 0, so they go unseen although some are
    // marked visible; they serve only as positions to test against.
    exam.add_rows(zones);
    cuff.add(exam);
    stethoscope.add(exam);
    heart.add(exam);
    drip.add(exam);
    mask.add(exam);
    lamp.add(exam);
    framework::listen_for_touches(this);
    return true;
}

// Row 0 is step 1. The rows copy the sprite pointers as they are now, so call this only after
// init() has filled them. A null probe marks a tool that has no separate contact point.
std::array<Step, 6> Level_Screen_21::steps() const {
    return {{
        {cuff.bp_tool, nullptr, cuff.target_zone_1},
        {stethoscope.stethoscope_tool, stethoscope.stethoscope_probe,
         stethoscope.stethoscope_target},
        {heart.heart_panel_tool, heart.ecg_probe, heart.target_zone_3},
        {drip.blood_pipe_tool, drip.blood_pipe, drip.target_zone_4},
        {mask.oxygen_tool, nullptr, mask.target_zone_5},
        {lamp.light_tool, nullptr, lamp.target_zone_6},
    }};
}

engine::OpenTask Level_Screen_21::open_task() const {
    return exam.open_task(steps(), exam.step == 1 ? cuff.button() : nullptr);
}

Level_Screen_21::~Level_Screen_21() {
    stethoscope.stop_beat();
    exam.stop_loop();
}

void Level_Screen_21::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &exam.step},
                                    {"held_tool", &exam.held_tool},
                                    {"loop_sound_playing", &exam.loop_sound_playing},
                                    {"beat_sound_playing", &stethoscope.beat_sound_playing}});
}

bool Level_Screen_21::on_touch_began(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // A touch that picks nothing leaves `held_tool` as it was: a tool left
    // lying where it was dropped is still in the hand. Once on, the cuff hides
    // at home and can still be picked there; a touch elsewhere in step 1 may
    // be on its button.
    const int picked = exam.touched_step(steps());
    // `picked` counts from 1, with 0 for no tool, so at most one of these lines acts.
    if (picked == 1) exam.pick(cuff.bp_tool, 1);
    if (picked == 2) exam.pick(stethoscope.stethoscope_tool, 2);
    if (picked == 3) heart.pick(exam);
    if (picked == 4) drip.pick(exam);
    if (picked == 5) exam.pick(mask.oxygen_tool, 5);
    if (picked == 6) lamp.pick(exam);
    // The order of the tests matters: press_button() runs only in step 1 and only when the touch
    // hit no tool.
    if (picked == 0 && exam.step == 1 && cuff.press_button(exam)) BP_Animation_Show();
    return true;
}

void Level_Screen_21::on_touch_moved(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // The copy keeps one move from serving two steps: if drip.move() lets go of tool 4 and the
    // mask opens, `held` is still 4 and the tests for 5 and 6 fail.
    const int held = exam.held_tool;
    // Contact alone starts no reading for the cuff; that waits for its button in on_touch_began().
    if (held == 1) cuff.move(exam);
    if (held == 2 && stethoscope.move(exam)) TM_Animation_Show();
    if (held == 3 && heart.move(exam)) Heart_Animation_Show();
    if (held == 4 && drip.move(exam)) mask.open(exam);
    if (held == 5 && mask.move(exam)) lamp.open(exam);
    if (held == 6 && lamp.move(exam)) schedule_once(&Level_Screen_21::Heart_Surgery, 1.5f);
}

void Level_Screen_21::on_touch_ended(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(exam.touch_point);
    // The lamp has no touch up: it stays where it was dropped, still held.
    const int held = exam.held_tool;
    if (held == 1) cuff.drop(exam);
    if (held == 2) stethoscope.drop(exam);
    if (held == 3) heart.drop(exam);
    if (held == 4) drip.drop(exam);
    if (held == 5) mask.drop(exam);
}

void Level_Screen_21::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_21::BP_Animation_Show() {
    exam.pause_input();
    cuff.show_reading(exam);
    schedule_once(&Level_Screen_21::BP_Animation_Hide, kReadingSeconds);
}

void Level_Screen_21::BP_Animation_Hide(float) {
    exam.end_reading();
    cuff.end_reading(exam);
    stethoscope.open(exam);
}

// Here the TM_ pair is the heartbeat, started by the drag rather than by a button.
void Level_Screen_21::TM_Animation_Show() {
    exam.pause_input();
    stethoscope.show_reading(exam);
    schedule_once(&Level_Screen_21::TM_Animation_Hide, kReadingSeconds);
}

void Level_Screen_21::TM_Animation_Hide(float) {
    exam.end_reading();
    stethoscope.end_reading(exam);
    heart.open(exam);
}

void Level_Screen_21::Heart_Animation_Show() {
    exam.pause_input();
    heart.show_reading(exam);
    schedule_once(&Level_Screen_21::Heart_Animation_Hide, kReadingSeconds);
}

// The last timed reading: from the drip on, on_touch_moved() opens the steps itself.
void Level_Screen_21::Heart_Animation_Hide(float) {
    exam.end_reading();
    heart.end_reading(exam);
    drip.open(exam);
}

// Reached only through the 1.5 second timer set when the lamp meets its target.
void Level_Screen_21::Heart_Surgery(float) {
    framework::go_forward(this);
}
