/*
 * Runs six examination tasks in order: cuff, thermometer, heart scan, drip, mask and lamp. Each
 * tool is a member of its own, and they share `exam`, which holds the step, the held tool and the
 * touch point. A touch down picks a tool, a move goes to the tool named by `held_tool`, and a move
 * that returns true starts a reading or opens the next task. A reading pauses input and schedules
 * its Hide method, which ends it and opens the next step.
 */
#include "screens/examination/Level_Screen_1.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kVisible;
using framework::examination::Spot;

namespace {
// Where the thermometer shows once it reached the lips.
constexpr Spot kAtLips{455.88f, 611.84f};
}  // namespace
using framework::examination::kReadingSeconds;
using framework::examination::kTemperatureTick;
using framework::examination::Step;

engine::RefPtr<engine::Scene> Level_Screen_1::scene() {
    return framework::scene_of(new Level_Screen_1(), "Level_Screen_1");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_1", &Level_Screen_1::scene);
}

bool Level_Screen_1::init() {
    if (!Layer::init()) return false;
    // `begin` has to come first, as the rows and tools below are all added through `exam`.
    exam.begin(framework::begin_level_screen(this));
    const framework::LayoutRow patient[] = {
        {&background, "background", "l1_bg.png", 0, 0, 0, kCentre},
        {&body, "body", "l1_body.png", 362.04f, 465.08f, 0},
    };
    exam.add_rows(patient);
    exam.add_face();
    framework::examination::start_blinking(exam.eyes);
    // The hidden spots of the cuff, the thermometer, the heart, the drip, the mask and the lamp.
    const framework::LayoutRow zones[] = {
        {&cuff.target_zone_1, "target_zone_1", "pimple_dott.png", 539.74f, 423.15f, -1},
        {&target_zone_2, "target_zone_2", "pimple_dott.png", 396.98f, 616.83f, -1},
        {&heart.target_zone_3, "target_zone_3", "pimple_dott.png", 437.91f, 428.14f, -1},
        {&drip.target_zone_4, "target_zone_4", "pimple_dott.png", 567.70f, 279.38f, -1},
        {&mask.target_zone_5, "target_zone_5", "pimple_dott.png", 366.03f, 634.80f, -1},
        {&lamp.target_zone_6, "target_zone_6", "pimple_dott.png", 364.03f, 708.68f, -1},
    };
    exam.add_rows(zones);
    cuff.add(exam);
    thermometer.add(exam, kVisible);
    heart.add(exam);
    drip.add(exam);
    mask.add(exam);
    lamp.add(exam);
    framework::listen_for_touches(this);
    return true;
}

// The row order is tied to the numbers in the touch methods: the mask is the fifth row, so it is
// picked and held as 5. Moving a row means renumbering those tests too.
std::array<Step, 6> Level_Screen_1::steps() const {
    return {{
        {cuff.bp_tool, nullptr, cuff.target_zone_1},
        {thermometer.thermometer_tool, nullptr, target_zone_2},
        {heart.heart_panel_tool, heart.ecg_probe, heart.target_zone_3},
        {drip.blood_pipe_tool, drip.blood_pipe, drip.target_zone_4},
        {mask.oxygen_tool, nullptr, mask.target_zone_5},
        {lamp.light_tool, nullptr, lamp.target_zone_6},
    }};
}

engine::OpenTask Level_Screen_1::open_task() const {
    // The button is offered in step 1 alone, the one step in which on_touch_began tests it.
    return exam.open_task(steps(), exam.step == 1 ? cuff.button() : nullptr);
}

// Covers a screen left in the middle of a reading, whose scheduled Hide method no longer gets to
// run.
Level_Screen_1::~Level_Screen_1() {
    exam.stop_loop();
}

void Level_Screen_1::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &exam.step},
                                    {"held_tool", &exam.held_tool},
                                    {"loop_sound_playing", &exam.loop_sound_playing},
                                    {"temperature", &thermometer.temperature}});
}

bool Level_Screen_1::on_touch_began(const engine::Touch& touch) {
    // Stored before anything else, because the tools are handed `exam` and not the touch itself.
    exam.touch_point = framework::touch_location(this, touch);
    // A touch that picks nothing leaves `held_tool` as it was: a tool left
    // lying where it was dropped is still in the hand. Once on, the cuff hides
    // at home and can still be picked there; a touch elsewhere in step 1 may
    // be on its button.
    const int picked = exam.touched_step(steps());
    if (picked == 1) exam.pick(cuff.bp_tool, 1);
    if (picked == 2) exam.pick(thermometer.thermometer_tool, 2);
    if (picked == 3) heart.pick(exam);
    if (picked == 4) drip.pick(exam);
    if (picked == 5) exam.pick(mask.oxygen_tool, 5);
    if (picked == 6) lamp.pick(exam);
    // The button is asked last: a touch that hits a pickable tool, or comes in a later step, does
    // not reach press_button.
    if (picked == 0 && exam.step == 1 && cuff.press_button(exam)) BP_Animation_Show();
    return true;
}

void Level_Screen_1::on_touch_moved(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    // The copy fixes the tool for this move. Should a handler change `held_tool`, the tests below
    // still see the old number, so one move drives one tool.
    const int held = exam.held_tool;
    if (held == 1) cuff.move(exam);
    if (held == 2 && thermometer.move(exam, target_zone_2, kAtLips, exam.target_marker)) {
        TM_Animation_Show();
    }
    if (held == 3 && heart.move(exam)) Heart_Animation_Show();
    // The drip and the mask have no reading to wait for, so their moves open the next task
    // directly; the first three tasks leave that to their Hide methods.
    if (held == 4 && drip.move(exam)) mask.open(exam);
    if (held == 5 && mask.move(exam)) lamp.open(exam);
    if (held == 6 && lamp.move(exam)) schedule_once(&Level_Screen_1::Heart_Surgery, 1.5f);
}

void Level_Screen_1::on_touch_ended(const engine::Touch& touch) {
    exam.touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(exam.touch_point);
    // The lamp has no touch up: it stays where it was dropped, still held.
    const int held = exam.held_tool;
    if (held == 1) cuff.drop(exam);
    if (held == 2) thermometer.drop(exam);
    if (held == 3) heart.drop(exam);
    if (held == 4) drip.drop(exam);
    if (held == 5) mask.drop(exam);
}

void Level_Screen_1::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_1::BP_Animation_Show() {
    exam.pause_input();
    cuff.show_reading(exam);
    schedule_once(&Level_Screen_1::BP_Animation_Hide, kReadingSeconds);
}

void Level_Screen_1::BP_Animation_Hide(float) {
    exam.end_reading();
    cuff.end_reading(exam);
    exam.open_step(2, thermometer.thermometer_tool);
    // The marker lies almost on target_zone_2, 1 to the right of its x of 396.98 and 2 off its y
    // of 616.83.
    exam.point_marker({397.98f, 614.83f});
}

void Level_Screen_1::TM_Animation_Show() {
    exam.pause_input();
    thermometer.show_reading(exam, {490, 615});
    // A repeating timer drives the count and a separate one-shot ends the reading, so the end does
    // not depend on the number reached.
    schedule(&Level_Screen_1::temp_plus, kTemperatureTick);
    schedule_once(&Level_Screen_1::TM_Animation_Hide, kReadingSeconds);
}

void Level_Screen_1::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 44.
    thermometer.count(44);
}

// The shared reading ends first, then the thermometer's own part; the tool is sent home before the
// heart scan opens.
void Level_Screen_1::TM_Animation_Hide(float) {
    exam.end_reading();
    thermometer.end_reading(exam);
    thermometer.return_home(exam);
    heart.open(exam);
}

void Level_Screen_1::Heart_Animation_Show() {
    exam.pause_input();
    heart.show_reading(exam);
    schedule_once(&Level_Screen_1::Heart_Animation_Hide, kReadingSeconds);
}

void Level_Screen_1::Heart_Animation_Hide(float) {
    exam.end_reading();
    heart.end_reading(exam);
    drip.open(exam);
}

// Despite its name, it just moves on in the flow of screens, 1.5 s after the lamp's move
// succeeded.
void Level_Screen_1::Heart_Surgery(float) {
    framework::go_forward(this);
}
