/*
 * Drives the tools of a patient's examination, with the step, the held tool, the marker and the
 * reading overlays shared through one Exam. A tool adds its sprites, follows the finger in move()
 * until it meets its target zone, and goes back to its place in drop(). Tools with a reading then
 * show it and clear it away in separate calls, and the clearing relies on sprites the showing
 * made. The pipe, the mask and the lamp have no reading and finish on contact.
 */
#include "framework/examination.h"

#include <string>

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework::examination {

namespace {

// Homes are design points used both when a tool is laid out and when it slides back, so the two
// places cannot drift apart.
constexpr Spot kBpHome{114.44f, 75.72f};
constexpr Spot kEcgHome{493.82f, -140};
constexpr Spot kOxygenHome{671.53f, 65.73f};
constexpr Spot kHeartScanMarker{434.92f, 429.14f};
constexpr Spot kStethoscopeMarker{425.93f, 443.11f};

/// A node no member keeps any more gives up its name, so a name always finds the member's node.
void forget(engine::Node* node) {
    if (node) node->set_name("");
}

/// A reading's overlays go off screen and the moving one stops.
void park_overlays(Exam& e) {
    e.park(e.overlay_back);
    e.park(e.overlay_front);
    // Parking leaves a node's actions running, so an endless frame animation would go on off
    // screen without this.
    e.overlay_front->stop_all_actions();
}

}  // namespace

void contact_sound() {
    play_sound("MakeUp_Items.mp3");
}

void start_blinking(engine::Sprite* eyes) {
    eyes->run_action(engine::repeat_forever(
        engine::frame_animation(numbered_frames("l1_eyes_0%d.png", 1, 2), 0.6, 2)));
}

void Exam::add_face() {
    const LayoutRow rows[] = {
        {&eyes, "eyes", "l1_eyes_01.png", 363.03f, 722.65f, 0},
        {&eyebrows, "eyebrows", "l1_eyebrow.png", 361.04f, 729.64f, 0},
        {&lips, "lips", "l1_sad_lips.png", 367.03f, 611.84f, 0},
        {&tool_tray, "tool_tray", "penal.png", 384, 95.68f, 4},
    };
    add_rows(rows);
}

void Exam::slide_home(engine::Node* tool, Spot home) const {
    tool->run_action(engine::ease_sine_in(engine::move_to(0.3, design.at(home.x, home.y))));
}

void Exam::pick(engine::Node* tool, int number, engine::Node* raised) {
    sound_method();
    // Ends the hint pulse, and also a slide home still under way, which would otherwise pull the
    // tool away from the finger.
    tool->stop_all_actions();
    held_tool = number;
    // What is lifted may differ from what was touched: the heart panel stays in the tray while its
    // view is raised and dragged.
    screen_.reorder_child(raised ? raised : tool, kRaisedZ);
}

void Exam::touch_patient() {
    contact_sound();
    lips->set_image(faces_.contact);
}

// The ending readings share: input comes back, the stars play, and the lips leave the contact
// image that touch_patient() gave them.
void Exam::end_reading() {
    resume_input(&screen_);
    ParticalCleanStars();
    lips->set_image(faces_.rest);
}

void Exam::point_marker(Spot spot) {
    place(target_marker, spot);
    pulse(target_marker);
}

void Exam::open_step(int number, engine::Node* tool) {
    step = number;
    // Opening a step frees the hand, so the new tool has to be picked before it can be dragged.
    held_tool = 0;
    pulse(tool);
}

// Gives the open step's number when the touch lies on its tool, otherwise 0. Steps count from 1
// and the list from 0: with five steps, step 3 looks at steps[2], while steps 0 and 6 fall outside
// and give 0.
int Exam::touched_step(std::span<const Step> steps) const {
    if (step < 1 || step > static_cast<int>(steps.size())) return 0;
    return contains(steps[step - 1].tool, touch_point) ? step : 0;
}

engine::OpenTask Exam::open_task(std::span<const Step> steps, const engine::Sprite* button) const {
    engine::OpenTask task;
    task.step = step;
    if (step < 1 || step > static_cast<int>(steps.size())) return task;
    // A button takes the place of the whole step: the task then names it as the tool and carries
    // no probe or target.
    if (button) {
        task.tool = button->name();
        return task;
    }
    const Step& open = steps[step - 1];
    task.tool = open.tool->name();
    if (open.probe) task.probe = open.probe->name();
    task.targets.push_back(open.target->name());
    return task;
}

void Cuff::add(Exam& e) {
    const LayoutRow rows[] = {
        {&e.start_marker, "start_marker", "red-dot.png", 541.74f, 425.14f, 150, kPulse},
        {&bp_button, "bp_button", "red-dot.png", 2000, 2000, 150},
        {&e.target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
        {&bp_tool, "bp_tool", "Blood-_presure_tool.png", kBpHome.x, kBpHome.y, 5, kPulse},
        {&bp_cuff, "bp_cuff", "Blood-_presure.png", 2000, 2000, 5},
    };
    e.add_rows(rows);
}

// Contact only puts the cuff on. The tool gives way to the worn cuff, and the button appears and
// pulses; the reading is left to press_button().
void Cuff::move(Exam& e) {
    e.follow(bp_tool);
    if (!meets(bp_tool, target_zone_1)) return;
    e.touch_patient();
    bp_tool->set_visible(false);
    e.place(bp_cuff, {594.65f, 333.29f});
    e.place(bp_button, {660.55f, 223.47f});
    button_shown = true;
    e.start_marker->stop_all_actions();
    e.park(e.start_marker);
    e.pulse(bp_button);
}

void Cuff::drop(Exam& e) {
    // A cuff that is on stays on; its tool comes back hidden and the reading's end shows it.
    e.slide_home(bp_tool, kBpHome);
    e.held_tool = 0;
}

// Returns true for the touch that hits the button. The button is then parked off screen, so
// another touch at the same place does not find it.
bool Cuff::press_button(Exam& e) {
    if (!contains(bp_button, e.touch_point)) return false;
    e.sound_method();
    bp_button->set_visible(false);
    e.park(bp_button);
    bp_button->stop_all_actions();
    button_shown = false;
    return true;
}

void Cuff::show_reading(Exam& e) {
    e.overlay_back =
        e.add_sprite("overlay_back", "Blood-_presure_mitter_01.png", 635.59f, 596.86f, 0);
    // The column grows upward from its bottom edge, from nothing to full height.
    e.overlay_front =
        e.add_sprite("overlay_front", "Blood-_presure_mitter_02.png", 637.58f, 522.98f, 0);
    // Scaling works from the anchor, so this keeps the bottom edge still while the column's height
    // changes.
    e.overlay_front->set_anchor_point({1, 0});
    e.overlay_front->set_scale_y(0);
    e.start_loop();
    // Full size is the screen's ratios, not 1: on a 576 x 1024 view the column ends at 0.75 by 1.
    e.overlay_front->run_action(engine::scale_to(3, e.design.width_ratio, e.design.height_ratio));
}

// Needs show_reading() to have run, since the overlays are made there. The tool was hidden on
// contact and is shown again here.
void Cuff::end_reading(Exam& e) {
    park_overlays(e);
    e.stop_loop();
    bp_tool->set_visible(true);
    e.park(bp_cuff);
}

void Thermometer::add(Exam& e, unsigned tool_flags) {
    const LayoutRow rows[] = {
        {&thermometer_tool, "thermometer_tool", "thermometer.png", home_.x, home_.y, 5, tool_flags},
        {&thermometer_placed, "thermometer_placed", "thermometer.png", 2000, 2000, 5},
    };
    e.add_rows(rows);
}

// Two sprites stand for one thermometer: the dragged one is hidden on contact and a second appears
// at the given spot. Returns true when the tool meets the zone.
bool Thermometer::move(Exam& e, engine::Node* zone, Spot placed, engine::Node* marker) {
    e.follow(thermometer_tool);
    if (!meets(thermometer_tool, zone)) return false;
    e.touch_patient();
    thermometer_tool->set_visible(false);
    e.place(thermometer_placed, placed);
    e.park(marker);
    return true;
}

void Thermometer::drop(Exam& e) {
    e.slide_home(thermometer_tool, home_);
    e.held_tool = 0;
}

void Thermometer::show_reading(Exam& e, Spot label) {
    engine::RefPtr<engine::Label> text = engine::Label::create_with_ttf("0", "arial.ttf", 20);
    text->set_name("temperature_label");
    e.place(text.get(), label);
    e.design.scale(text.get());
    e.screen().add_child(text.get(), 50);
    text->set_text_color({0, 0, 0});
    // The local owner ends with this method; the plain pointer stays valid because the screen now
    // holds the label as its child.
    temperature_label = text.get();
    e.start_loop();
}

void Thermometer::count(int top) {
    temperature += 1;
    // Stops the count at the top: with 98, a 96 becomes 97, a 97 becomes 98, and a 98 goes to 99
    // and is set back to 98.
    if (temperature > top - 1) temperature = top;
    temperature_label->set_string(std::to_string(temperature));
}

void Thermometer::end_reading(Exam& e) {
    e.park(temperature_label, 5000, 5000);
    e.stop_loop();
}

// Kept apart from end_reading(), which removes only the label and the loop: here the placed copy
// leaves and the hidden tool reappears and slides to the tray.
void Thermometer::return_home(Exam& e) {
    thermometer_tool->set_visible(true);
    e.park(thermometer_placed);
    e.slide_home(thermometer_tool, home_);
}

void Stethoscope::add(Exam& e) {
    const LayoutRow rows[] = {
        {&stethoscope_tool, "stethoscope_tool", "stethoscope_tool.png", 260.20f, 75.72f, 5},
        {&stethoscope, "stethoscope", "stethoscope.png", 2000, 2000, 5, kHidden},
    };
    e.add_rows(rows);
}

void Stethoscope::open(Exam& e) {
    e.open_step(2, stethoscope_tool);
    e.point_marker(kStethoscopeMarker);
}

// While dragged, the tray tool is swapped for the full stethoscope. Probe and picture follow the
// touch with offsets of their own, and only the probe's box is tested, so the large picture
// crossing the target counts for nothing.
bool Stethoscope::move(Exam& e) {
    stethoscope_tool->set_visible(false);
    stethoscope->set_visible(true);
    e.screen().reorder_child(stethoscope, 10);
    e.follow(stethoscope_probe, 0, 100);
    e.follow(stethoscope, -40, -250);
    if (!meets(stethoscope_probe, stethoscope_target)) return false;
    e.touch_patient();
    stethoscope_tool->set_visible(false);
    e.park(e.target_marker);
    return true;
}

void Stethoscope::drop(Exam& e) {
    stethoscope_tool->set_visible(true);
    stethoscope->set_visible(false);
    // The probe leaves with the picture, so its box does not stay over the patient after the
    // finger lifts.
    e.park(stethoscope_probe);
    e.park(stethoscope);
    e.held_tool = 0;
}

void Stethoscope::show_reading(Exam& e) {
    heartbeat_icon = e.add_sprite("heartbeat_icon", "Heart_Beat_Anima_01.png", 100, 680, 0);
    start_looping(beat_sound_id, beat_sound_playing, "heart beat sound.mp3");
    e.pulse(heartbeat_icon);
}

// Undoes show_reading() and brings back the tray tool that move() had hidden. The icon's pulse is
// stopped separately because parking does not end it.
void Stethoscope::end_reading(Exam& e) {
    stop_beat();
    e.park(heartbeat_icon);
    heartbeat_icon->stop_all_actions();
    stethoscope_tool->set_visible(true);
    e.park(stethoscope);
}

void HeartPanel::add(Exam& e) {
    const LayoutRow rows[] = {
        {&heart_panel_tool, "heart_panel_tool", "Heart_View_Panel_02.png", 419.94f, 73.72f, 5},
        {&ecg_view, "ecg_view", "ecg.png", kEcgHome.x, kEcgHome.y, 5, kHidden},
        {&ecg_probe, "ecg_probe", "red-dot.png", 3500, 3500, -1, kVisible, 0.7f},
    };
    e.add_rows(rows);
}

void HeartPanel::open(Exam& e) {
    e.open_step(3, heart_panel_tool);
    e.point_marker(kHeartScanMarker);
}

void HeartPanel::pick(Exam& e) {
    e.pick(heart_panel_tool, 3, ecg_view);
    ecg_view->set_visible(true);
}

// The probe is what must reach the zone. The view hangs beside it at a fixed offset, so its own
// box plays no part in the test.
bool HeartPanel::move(Exam& e) {
    e.follow(ecg_view, 60, -250);
    e.follow(ecg_probe);
    if (!meets(ecg_probe, target_zone_3)) return false;
    e.touch_patient();
    e.park(e.target_marker);
    return true;
}

void HeartPanel::drop(Exam& e) {
    e.park(ecg_probe, 2500, 2500);
    // Hidden before the slide starts, so the view's way back to its home below the screen is not
    // seen.
    ecg_view->set_visible(false);
    e.slide_home(ecg_view, kEcgHome);
    e.held_tool = 0;
}

void HeartPanel::show_reading(Exam& e) {
    // The cuff's overlays carry the same two names and remain children of the screen after
    // parking. They must give the names up before the members are pointed at the new sprites.
    forget(e.overlay_back);
    forget(e.overlay_front);
    e.overlay_back = e.add_sprite("overlay_back", "Heart_View_Scener.png", 635.59f, 596.86f, 0);
    e.overlay_front =
        e.add_sprite("overlay_front", "Heart_View_Scener_animation_01.png", 636.58f, 607.84f, 0);
    e.overlay_front->run_action(engine::repeat_forever(engine::frame_animation(
        numbered_frames("Heart_View_Scener_animation_0%d.png", 1, 7), 0.6, 2)));
}

void HeartPanel::end_reading(Exam& e) {
    e.park(ecg_probe, 3500, 3500);
    park_overlays(e);
    e.park(ecg_view);
}

void Drip::add(Exam& e) {
    const LayoutRow rows[] = {
        {&blood_pipe_tool, "blood_pipe_tool", "bood_pipe_tool.png", 552.72f, 74.72f, 5},
        {&blood_pipe, "blood_pipe", "blood_pipe.png", 2000, 2000, 3},
        {&blood_pipe_bandage, "blood_pipe_bandage", "blood_pipe_bandage.png", 558.71f, 300.35f, 3,
         kHidden},
    };
    e.add_rows(rows);
}

void Drip::open(Exam& e) {
    e.open_step(4, blood_pipe_tool);
    e.point_marker(kDripMarker);
}

// The pipe itself is tested against the zone, and contact completes the work: the stars play here,
// the bandage hidden since add() appears over the arm's spot, and the pipe is set at its final
// place.
bool Drip::move(Exam& e) {
    blood_pipe_tool->set_visible(false);
    e.follow(blood_pipe, 0, -230);
    if (!meets(blood_pipe, target_zone_4)) return false;
    contact_sound();
    e.ParticalCleanStars();
    e.lips->set_image(e.faces().contact);
    blood_pipe_bandage->set_visible(true);
    e.screen().reorder_child(blood_pipe_bandage, kRaisedZ);
    e.place(blood_pipe, {600, 80});
    e.park(blood_pipe_tool);
    return true;
}

void Drip::drop(Exam& e) {
    blood_pipe_tool->set_visible(true);
    e.park(blood_pipe, 3500, 3500);
    e.held_tool = 0;
}

void OxygenMask::add(Exam& e) {
    const LayoutRow rows[] = {
        {&oxygen_tool, "oxygen_tool", "oxyzen_mouth_tool.png", kOxygenHome.x, kOxygenHome.y, 5},
        {&oxygen_mask, "oxygen_mask", "oxyzen_mouth.png", 243.23f, 541.95f, 5, kHidden},
    };
    e.add_rows(rows);
}

// Sets the step and frees the hand itself instead of calling open_step(), and places the marker
// without starting a pulse on it.
void OxygenMask::open(Exam& e) {
    e.place(e.target_marker, kOxygenMarker);
    e.pulse(oxygen_tool);
    e.step = 5;
    e.held_tool = 0;
}

// The dragged tool never becomes the worn mask: that is a second sprite, already laid out at the
// face and hidden until contact.
bool OxygenMask::move(Exam& e) {
    e.follow(oxygen_tool);
    if (!meets(oxygen_tool, target_zone_5)) return false;
    e.touch_patient();
    oxygen_tool->set_visible(false);
    oxygen_mask->set_visible(true);
    e.park(oxygen_tool);
    e.park(e.target_marker);
    e.ParticalCleanStars();
    return true;
}

void OxygenMask::drop(Exam& e) {
    e.slide_home(oxygen_tool, kOxygenHome);
    e.held_tool = 0;
}

void Lamp::add(Exam& e) {
    const LayoutRow rows[] = {
        {&light_tool, "light_tool", "Heart_View_Light1.png", 758.38f, 933.31f, 5},
        {&light_beam, "light_beam", "Heart_View_Light_02.png", 533.75f, 786.55f, 5, kHidden},
    };
    e.add_rows(rows);
}

void Lamp::pick(Exam& e) {
    e.pick(light_tool, 6);
    // The beam is a sprite of its own and is not raised by the pick above, so it gets its own
    // depth.
    e.screen().reorder_child(light_beam, 400);
    light_beam->set_visible(true);
}

bool Lamp::move(Exam& e) {
    e.follow(light_tool);
    e.follow(light_beam, -200, -100);
    if (!meets(light_tool, target_zone_6)) return false;
    contact_sound();
    // Lamp and beam are left shining at fixed places rather than parked or sent home.
    e.place(light_tool, {588.66f, 796.53f});
    e.place(light_beam, {381.00f, 700.69f});
    // Step 0 means no step is open: touched_step() then gives 0 and open_task() returns a task
    // without a tool.
    e.step = 0;
    e.held_tool = 0;
    e.ParticalCleanStars();
    return true;
}

}  // namespace framework::examination
