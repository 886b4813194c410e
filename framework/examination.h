// The examination stage's devices, shared by every patient's first screen:
// target zones hidden under the background, the pulsing red target marker,
// probes that follow the finger, timed readings that pause input, lips that
// answer every contact, and the tools several examinations use (heart panel,
// stethoscope, thermometer, drip, oxygen mask, lamp).
//
// The functions work on a screen `s` through the members the examination
// screens all name alike (`lips`, `target_marker`, `heart_panel_tool`,
// `ecg_probe`, `blood_pipe`, ...; each function lists what it touches) and
// through its `sound_method()`, `ParticalCleanStars()` and timer methods.
#pragma once

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework::examination {

/// A design point.
struct Spot {
    float x = 0;
    float y = 0;
};

/// The two faces of the lips: on every contact, and at the end of every reading.
struct Lips {
    const char* contact;
    const char* rest;
};
/// The lips of patients 1 to 3.
inline constexpr Lips kLips{"l1_sad_lips.png", "l1_happy_lips.png"};

/// How long the blood-pressure, temperature, heartbeat and heart readings last.
inline constexpr float kReadingSeconds = 4;
/// The temperature label counts up once a tick.
inline constexpr float kTemperatureTick = 0.08f;
/// A picked tool stays this high for the rest of the screen.
inline constexpr int kRaisedZ = 500;

inline constexpr Spot kEcgHome{493.82f, -140};
inline constexpr Spot kOxygenHome{671.53f, 65.73f};
/// Where the target marker points when the heart scan, the drip and the mask are due.
inline constexpr Spot kHeartScanMarker{434.92f, 429.14f};
inline constexpr Spot kDripMarker{561.71f, 301.35f};
inline constexpr Spot kOxygenMarker{364.03f, 625.81f};

/// "MakeUp_Items.mp3": a tool has touched the patient.
void contact_sound();
/// The eyes blink from construction to the end of the screen.
void start_blinking(engine::Sprite* eyes);
/// A node no member keeps any more gives up its name, so a name always finds the member's node.
inline void forget(engine::Node* node) {
    if (node) node->set_name("");
}

/// Puts a node at a design point.
template <class S>
void place(const S& s, engine::Node* node, Spot spot) {
    node->set_position(at(s, spot.x, spot.y));
}

/// Moves a node to the finger, or to an offset from it in design units.
template <class S>
void follow(const S& s, engine::Node* node, float dx = 0, float dy = 0) {
    node->set_position(offset_from_touch(s, dx, dy));
}

/// A dropped tool slides home from wherever it is.
template <class S>
void slide_home(const S& s, engine::Node* tool, Spot home) {
    tool->run_action(engine::ease_sine_in(engine::move_to(0.3, at(s, home.x, home.y))));
}

/// A touch on the tool of the open step: its hint pulse stops at whatever size
/// it had reached, it is held as `number`, and `raised` (the tool itself unless
/// another picture goes with it) is put above everything for good.
template <class S>
void pick(S& s, engine::Node* tool, int number, engine::Node* raised = nullptr) {
    s.sound_method();
    tool->stop_all_actions();
    s.held_tool = number;
    s.reorder_child(raised ? raised : tool, kRaisedZ);
}

/// Every contact with the patient: the contact sound and the lips' contact face.
template <class S>
void touch_patient(S& s, const Lips& lips = kLips) {
    contact_sound();
    s.lips->set_image(lips.contact);
}

/// The end of a reading: input is back, the stars play and the lips are at rest.
template <class S>
void end_reading(S& s, const Lips& lips = kLips) {
    resume_input(&s);
    s.ParticalCleanStars();
    s.lips->set_image(lips.rest);
}

/// Points `target_marker` at the next target and starts one more pulse on it;
/// the pulses of earlier targets keep running.
template <class S>
void point_marker(S& s, Spot spot) {
    place(s, s.target_marker, spot);
    start_hint_pulse(s, s.target_marker);
}

/// Opens the next task: nothing is held and its tool pulses.
template <class S>
void open_task(S& s, int step, engine::Node* tool) {
    s.step = step;
    s.held_tool = 0;
    start_hint_pulse(s, tool);
}

/// Step 3, the heart scan, is next (`heart_panel_tool`, `target_marker`).
template <class S>
void open_heart_scan(S& s) {
    open_task(s, 3, s.heart_panel_tool);
    point_marker(s, kHeartScanMarker);
}

/// Step 4, the drip, is next (`blood_pipe_tool`, `target_marker`).
template <class S>
void open_drip(S& s) {
    open_task(s, 4, s.blood_pipe_tool);
    point_marker(s, kDripMarker);
}

// --- The heart panel (step 3): `heart_panel_tool`, `ecg_view`, `ecg_probe`,
// `target_zone_3`, `overlay_back`, `overlay_front`. The panel stays in the
// tray; the monitor picture hangs below the finger and only the invisible
// probe under the finger is tested.

/// Touch down on the panel.
template <class S>
void pick_heart_panel(S& s) {
    pick(s, s.heart_panel_tool, 3, s.ecg_view);
    s.ecg_view->set_visible(true);
}

/// A move with the panel held; true when the probe reached the heart.
template <class S>
bool move_heart_panel(S& s) {
    follow(s, s.ecg_view, 60, -250);
    follow(s, s.ecg_probe);
    if (!meets(s.ecg_probe, s.target_zone_3)) return false;
    touch_patient(s);
    park(s, s.target_marker);
    return true;
}

/// Touch up off the heart: the monitor slides back down out of sight.
template <class S>
void drop_heart_panel(S& s) {
    park(s, s.ecg_probe, 2500, 2500);
    s.ecg_view->set_visible(false);
    slide_home(s, s.ecg_view, kEcgHome);
    s.held_tool = 0;
}

/// The heart reading's monitor: a screen with a running heart trace. Earlier
/// overlays stay parked in the tree.
template <class S>
void show_heart_scan(S& s) {
    forget(s.overlay_back);
    forget(s.overlay_front);
    s.overlay_back = add_sprite(s, "overlay_back", "Heart_View_Scener.png", 635.59f, 596.86f, 0);
    s.overlay_front =
        add_sprite(s, "overlay_front", "Heart_View_Scener_animation_01.png", 636.58f, 607.84f, 0);
    s.overlay_front->run_action(engine::repeat_forever(engine::frame_animation(
        numbered_frames("Heart_View_Scener_animation_0%d.png", 1, 7), 0.6, 2)));
}

/// A reading's overlays go off screen and the moving one stops.
template <class S>
void park_overlays(S& s) {
    park(s, s.overlay_back);
    park(s, s.overlay_front);
    s.overlay_front->stop_all_actions();
}

/// The heart reading is over: probe, monitor and overlays go off screen.
template <class S>
void end_heart_scan(S& s) {
    park(s, s.ecg_probe, 3500, 3500);
    park_overlays(s);
    park(s, s.ecg_view);
}

// --- The stethoscope: `stethoscope_tool`, `stethoscope`, `stethoscope_probe`,
// `stethoscope_target`, `heartbeat_icon`, `beat_sound_id`, `beat_sound_playing`.
// The tray tool stays home, hidden, while the picture hangs below the finger;
// the probe 100 above the finger is what listens.

/// A move with the stethoscope held; true when the probe reached the heart.
template <class S>
bool move_stethoscope(S& s) {
    s.stethoscope_tool->set_visible(false);
    s.stethoscope->set_visible(true);
    s.reorder_child(s.stethoscope, 10);
    follow(s, s.stethoscope_probe, 0, 100);
    follow(s, s.stethoscope, -40, -250);
    if (!meets(s.stethoscope_probe, s.stethoscope_target)) return false;
    touch_patient(s);
    s.stethoscope_tool->set_visible(false);
    park(s, s.target_marker);
    return true;
}

/// Touch up off the heart: the picture and the probe go, the tray tool shows again.
template <class S>
void drop_stethoscope(S& s) {
    s.stethoscope_tool->set_visible(true);
    s.stethoscope->set_visible(false);
    park(s, s.stethoscope_probe);
    park(s, s.stethoscope);
    s.held_tool = 0;
}

/// The heartbeat reading: a pulsing heart and the looping heartbeat.
template <class S>
void show_heartbeat(S& s) {
    s.heartbeat_icon = add_sprite(s, "heartbeat_icon", "Heart_Beat_Anima_01.png", 100, 680, 0);
    start_looping(s.beat_sound_id, s.beat_sound_playing, "heart beat sound.mp3");
    start_hint_pulse(s, s.heartbeat_icon);
}

/// The heartbeat reading is over: the beat stops, the heart and the picture go,
/// the tray tool shows again.
template <class S>
void end_heartbeat(S& s) {
    stop_looping(s.beat_sound_id, s.beat_sound_playing);
    park(s, s.heartbeat_icon);
    s.heartbeat_icon->stop_all_actions();
    s.stethoscope_tool->set_visible(true);
    park(s, s.stethoscope);
}

// --- The thermometer: `thermometer_tool`, `thermometer_placed`,
// `temperature_label`, `temperature`, `loop_sound_id`, `loop_sound_playing`
// and the screen's repeating `temp_plus`.

/// A move with the thermometer held; true when it reached `zone`: the tool
/// hides where it is, its twin shows at `placed` and `marker` goes.
template <class S>
bool move_thermometer(S& s, engine::Node* zone, Spot placed, engine::Node* marker,
                      const Lips& lips = kLips) {
    follow(s, s.thermometer_tool);
    if (!meets(s.thermometer_tool, zone)) return false;
    touch_patient(s, lips);
    s.thermometer_tool->set_visible(false);
    place(s, s.thermometer_placed, placed);
    park(s, marker);
    return true;
}

/// The temperature reading: a black count from "0" at `label`, the looping
/// sound, and `temp_plus` ticking until the screen ends.
template <class S>
void show_temperature(S& s, Spot label) {
    engine::RefPtr<engine::Label> text = engine::Label::create_with_ttf("0", "arial.ttf", 20);
    text->set_name("temperature_label");
    place(s, text.get(), label);
    scale_by_ratios(s, text.get());
    s.add_child(text.get(), 50);
    text->set_text_color({0, 0, 0});
    s.temperature_label = text.get();
    start_looping(s.loop_sound_id, s.loop_sound_playing, "Pimple Burst.mp3");
    s.schedule(&S::temp_plus, kTemperatureTick);
}

/// One tick of the count, which stops at `top` and stays there.
template <class S>
void count_temperature(S& s, int top) {
    s.temperature += 1;
    if (s.temperature > top - 1) s.temperature = top;
    s.temperature_label->set_string(std::to_string(s.temperature));
}

/// The temperature reading is over: the count goes off screen and the sound stops.
template <class S>
void end_temperature(S& s) {
    park(s, s.temperature_label, 5000, 5000);
    stop_looping(s.loop_sound_id, s.loop_sound_playing);
}

/// The thermometer comes back from where it was dropped to `home`.
template <class S>
void return_thermometer(S& s, Spot home) {
    s.thermometer_tool->set_visible(true);
    park(s, s.thermometer_placed);
    slide_home(s, s.thermometer_tool, home);
}

// --- The drip (step 4): `blood_pipe_tool`, `blood_pipe`, `blood_pipe_bandage`,
// `target_zone_4`; the tray tool never moves, the line hangs below the finger.

/// Touch down on the drip: the line, not the tray tool, goes on top.
template <class S>
void pick_drip(S& s) {
    pick(s, s.blood_pipe_tool, 4, s.blood_pipe);
}

/// A move with the drip held; on reaching the arm the line is taped there at
/// once and the mask (step 5) is next.
template <class S>
bool move_drip(S& s, const Lips& lips = kLips) {
    s.blood_pipe_tool->set_visible(false);
    follow(s, s.blood_pipe, 0, -230);
    if (!meets(s.blood_pipe, s.target_zone_4)) return false;
    contact_sound();
    s.ParticalCleanStars();
    s.lips->set_image(lips.contact);
    s.blood_pipe_bandage->set_visible(true);
    s.reorder_child(s.blood_pipe_bandage, kRaisedZ);
    place(s, s.blood_pipe, {600, 80});
    park(s, s.blood_pipe_tool);
    // The marker's pulse from the drip's spot goes on over the mouth.
    place(s, s.target_marker, kOxygenMarker);
    start_hint_pulse(s, s.oxygen_tool);
    s.step = 5;
    s.held_tool = 0;
    return true;
}

/// Touch up off the arm: the tray tool shows again, the line goes off screen.
template <class S>
void drop_drip(S& s) {
    s.blood_pipe_tool->set_visible(true);
    park(s, s.blood_pipe, 3500, 3500);
    s.held_tool = 0;
}

// --- The oxygen mask (step 5): `oxygen_tool`, `oxygen_mask`, `target_zone_5`.

/// A move with the mask held; on reaching the mouth it is on at once and the lamp (step 6) is next.
template <class S>
bool move_oxygen(S& s, const Lips& lips = kLips) {
    follow(s, s.oxygen_tool);
    if (!meets(s.oxygen_tool, s.target_zone_5)) return false;
    touch_patient(s, lips);
    s.oxygen_tool->set_visible(false);
    s.oxygen_mask->set_visible(true);
    park(s, s.oxygen_tool);
    park(s, s.target_marker);
    s.step = 6;
    s.held_tool = 0;
    s.ParticalCleanStars();
    start_hint_pulse(s, s.light_tool);
    return true;
}

/// Touch up off the mouth: the mask slides back to the tray.
template <class S>
void drop_oxygen(S& s) {
    slide_home(s, s.oxygen_tool, kOxygenHome);
    s.held_tool = 0;
}

// --- The lamp (step 6): `light_tool`, `light_beam`, `target_zone_6`, and the
// screen's `Heart_Surgery`. It has no touch up: the lamp stays where it was
// dropped and stays held, so the next drag carries it from there.

/// Touch down on the lamp: it and its beam go on top and the beam shows.
template <class S>
void pick_lamp(S& s) {
    pick(s, s.light_tool, 6);
    s.reorder_child(s.light_beam, 400);
    s.light_beam->set_visible(true);
}

/// A move with the lamp held; on reaching the eyes it shines there, the
/// examination is over and `Heart_Surgery` follows 1.5 s later.
template <class S>
bool move_lamp(S& s) {
    follow(s, s.light_tool);
    follow(s, s.light_beam, -200, -100);
    if (!meets(s.light_tool, s.target_zone_6)) return false;
    contact_sound();
    place(s, s.light_tool, {588.66f, 796.53f});
    place(s, s.light_beam, {381.00f, 700.69f});
    s.step = 0;
    s.held_tool = 0;
    s.ParticalCleanStars();
    s.schedule_once(&S::Heart_Surgery, 1.5f);
    return true;
}

}  // namespace framework::examination
