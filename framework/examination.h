// The examination's shared stage. `Exam` is what every step of a patient's
// first screen works with: the screen, its design space, the finger, the
// open step and the tool in the hand, the face and the red markers. The
// devices several examinations use (cuff, thermometer, stethoscope, heart
// panel, drip, oxygen mask, lamp) are ordinary classes the screen holds: each
// creates its sprites as children of the screen, keeps them under their node
// names, and says after a move whether it reached its target, so the screen
// decides what follows.
#pragma once

#include <span>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/feedback.h"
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
/// Where the marker points when the drip is due; the mask's spot is where its pulse goes on.
inline constexpr Spot kDripMarker{561.71f, 301.35f};
inline constexpr Spot kOxygenMarker{364.03f, 625.81f};

/// One row of an examination's task table, step k in row k: the tool a touch
/// down picks, the probe whose box is tested (null: the tool's own) and the
/// target it must meet.
struct Step {
    const engine::Sprite* tool;
    const engine::Sprite* probe;
    const engine::Sprite* target;
};

/// "MakeUp_Items.mp3": a tool has touched the patient.
void contact_sound();
/// The eyes blink from now to the end of the screen.
void start_blinking(engine::Sprite* eyes);

/// What every step of an examination shares.
class Exam {
public:
    /// `faces` are the lips' two pictures on this patient.
    explicit Exam(engine::Layer& screen, Lips faces = kLips) : screen_(screen), faces_(faces) {}

    /// Step 1 is open, nothing is held, in the screen's design space.
    void begin(const Design& d) {
        design = d;
        step = 1;
        held_tool = 0;
    }
    /// The face over the body: eyes, brows, lips and the tool tray.
    void add_face();
    /// Builds layout rows on the screen.
    void add_rows(std::span<const LayoutRow> rows) const { build_layout(screen_, design, rows); }
    /// A new sprite on the screen at a design point, scaled by the ratios.
    engine::Sprite* add_sprite(const char* name, const char* image, float x, float y, int z) const {
        return framework::add_sprite(screen_, design, name, image, x, y, z);
    }

    /// Puts a node at a design point.
    void place(engine::Node* node, Spot spot) const {
        node->set_position(design.at(spot.x, spot.y));
    }
    /// Moves a node to the finger, or to an offset from it in design units.
    void follow(engine::Node* node, float dx = 0, float dy = 0) const {
        node->set_position(design.offset(touch_point, dx, dy));
    }
    /// A dropped tool slides home from wherever it is.
    void slide_home(engine::Node* tool, Spot home) const;
    /// Moves a node that is done with far off screen.
    void park(engine::Node* node, float x = 2000, float y = 2000) const { design.park(node, x, y); }
    /// Starts the hint pulse on a node.
    void pulse(engine::Node* node) const { start_hint_pulse(design, node); }

    /// The button sound.
    void sound_method() const { button_sound(); }
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars() {
        clean_stars = completion_stars(&screen_, design.width_ratio, design.height_ratio);
    }
    /// A touch on the open step's tool: the button sound, its hint pulse stops
    /// at whatever size it had reached, it is held as `number`, and `raised`
    /// (the tool itself unless another picture goes with it) goes on top for good.
    void pick(engine::Node* tool, int number, engine::Node* raised = nullptr);
    /// Every contact with the patient: the contact sound and the lips' contact face.
    void touch_patient();
    /// Touches are dropped until the reading ends.
    void pause_input() { framework::pause_input(&screen_); }
    /// The end of a reading: input is back, the stars play and the lips are at rest.
    void end_reading();
    /// Points `target_marker` at the next target with one more pulse; earlier pulses keep running.
    void point_marker(Spot spot);
    /// Opens a step: nothing is held and its tool pulses.
    void open_step(int number, engine::Node* tool);
    /// The looping "Pimple Burst.mp3" of the blood-pressure and temperature readings.
    void start_loop() { start_looping(loop_sound_id, loop_sound_playing, "Pimple Burst.mp3"); }
    void stop_loop() { stop_looping(loop_sound_id, loop_sound_playing); }

    /// The open step when the touch is on its tool, else 0.
    int touched_step(std::span<const Step> steps) const;
    /// The open step by node names; `button`, when given, is to be tapped instead of a drag.
    engine::OpenTask open_task(std::span<const Step> steps, const engine::Sprite* button) const;

    Design design;
    engine::Vec2 touch_point;
    int step = 0;
    int held_tool = 0;
    engine::ParticleSystem* clean_stars = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyebrows = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* start_marker = nullptr;
    engine::Sprite* target_marker = nullptr;
    // The monitor of the blood-pressure and heart readings.
    engine::Sprite* overlay_back = nullptr;
    engine::Sprite* overlay_front = nullptr;
    unsigned loop_sound_id = 0;
    int loop_sound_playing = 0;

    engine::Layer& screen() const { return screen_; }
    const Lips& faces() const { return faces_; }

private:
    engine::Layer& screen_;
    Lips faces_;
};

/// The blood-pressure cuff of patients 1 and 2 (step 1). Dragged onto the arm
/// it is put on there with its button; the button's touch fills the meter.
class Cuff {
public:
    /// The markers and the cuff: `start_marker` pulsing on the cuff's spot,
    /// `bp_button` and `target_marker` waiting off screen, the tool pulsing in the tray.
    void add(Exam& e);
    /// A move with the cuff held. It stays in the hand: every further move
    /// over the spot puts it on again, with its sound, and one more pulse on the button.
    void move(Exam& e);
    /// Touch up: the tool slides home, hidden once the cuff is on.
    void drop(Exam& e);
    /// A touch down off the tool in step 1; true when it pressed the button.
    bool press_button(Exam& e);
    /// The meter fills for the reading.
    void show_reading(Exam& e);
    /// The reading is over: the meter and the cuff go, the tool shows again.
    void end_reading(Exam& e);
    /// The button while it waits to be touched, else null.
    const engine::Sprite* button() const { return button_shown ? bp_button : nullptr; }

    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* bp_button = nullptr;
    engine::Sprite* bp_tool = nullptr;
    engine::Sprite* bp_cuff = nullptr;
    bool button_shown = false;
};

/// The thermometer: at the lips it starts a temperature count while input waits.
class Thermometer {
public:
    explicit Thermometer(Spot home) : home_(home) {}
    /// The thermometer in the tray (with `tool_flags`) and its twin, parked.
    void add(Exam& e, unsigned tool_flags);
    /// A move with it held; true when it reached `zone`: it hides where it is,
    /// its twin shows at `placed` and `marker` goes.
    bool move(Exam& e, engine::Node* zone, Spot placed, engine::Node* marker);
    /// Touch up off the target: it slides home.
    void drop(Exam& e);
    /// The count from "0" at `label`, black, with the looping sound.
    void show_reading(Exam& e, Spot label);
    /// One tick of the count, which stops at `top` and stays there.
    void count(int top);
    /// The reading is over: the count goes off screen, the sound stops.
    void end_reading(Exam& e);
    /// It comes back from where it was dropped to the tray.
    void return_home(Exam& e);

    engine::Sprite* thermometer_tool = nullptr;
    engine::Sprite* thermometer_placed = nullptr;
    engine::Label* temperature_label = nullptr;
    int temperature = 0;

private:
    Spot home_;
};

/// The stethoscope. The tray tool stays home, hidden, while its picture hangs
/// below the finger; the probe 100 above the finger is what listens.
class Stethoscope {
public:
    /// The tool in the tray and its picture, parked and hidden.
    void add(Exam& e);
    /// Step 2 is next, the marker on the heart.
    void open(Exam& e);
    /// A move with it held; true when the probe reached the heart. The picture
    /// stays where it hung at the hit until the reading ends.
    bool move(Exam& e);
    /// Touch up off the heart: the picture and the probe go, the tool shows again.
    void drop(Exam& e);
    /// A pulsing heart and the looping heartbeat.
    void show_reading(Exam& e);
    /// The beat stops, the heart and the picture go, the tool shows again.
    void end_reading(Exam& e);
    /// Leaving during the reading must not leave the heartbeat looping.
    void stop_beat() { stop_looping(beat_sound_id, beat_sound_playing); }

    engine::Sprite* stethoscope_probe = nullptr;
    engine::Sprite* stethoscope_target = nullptr;
    engine::Sprite* stethoscope_tool = nullptr;
    engine::Sprite* stethoscope = nullptr;
    engine::Sprite* heartbeat_icon = nullptr;
    unsigned beat_sound_id = 0;
    int beat_sound_playing = 0;
};

/// The heart panel (step 3). The panel stays in the tray; the monitor picture
/// hangs below the finger and only the invisible probe under the finger is tested.
class HeartPanel {
public:
    /// The panel in the tray, its monitor below the bottom edge and its probe, parked.
    void add(Exam& e);
    /// Step 3 is next, the marker on the heart.
    void open(Exam& e);
    /// Touch down: the monitor shows and goes on top.
    void pick(Exam& e);
    /// A move with it held; true when the probe reached the heart.
    bool move(Exam& e);
    /// Touch up off the heart: the monitor slides back down out of sight.
    void drop(Exam& e);
    /// The monitor shows the heart with a running trace. Earlier overlays stay parked in the tree.
    void show_reading(Exam& e);
    /// The probe, the monitor and the overlays go off screen.
    void end_reading(Exam& e);

    engine::Sprite* target_zone_3 = nullptr;
    engine::Sprite* heart_panel_tool = nullptr;
    engine::Sprite* ecg_view = nullptr;
    engine::Sprite* ecg_probe = nullptr;
};

/// The drip (step 4). The tray tool never moves; the line hangs below the finger.
class Drip {
public:
    /// The tool in the tray, its line parked and the tape on the arm, hidden.
    void add(Exam& e);
    /// Step 4 is next, the marker on the arm.
    void open(Exam& e);
    /// Touch down: the line, not the tray tool, goes on top.
    void pick(Exam& e) { e.pick(blood_pipe_tool, 4, blood_pipe); }
    /// A move with it held; true when the line reached the arm: it is taped there at once.
    bool move(Exam& e);
    /// Touch up off the arm: the tray tool shows again, the line goes off screen.
    void drop(Exam& e);

    engine::Sprite* target_zone_4 = nullptr;
    engine::Sprite* blood_pipe_tool = nullptr;
    engine::Sprite* blood_pipe = nullptr;
    engine::Sprite* blood_pipe_bandage = nullptr;
};

/// The oxygen mask (step 5), every patient.
class OxygenMask {
public:
    /// The mask in the tray and on the face, hidden.
    void add(Exam& e);
    /// Step 5 is next: the marker's pulse from the last spot goes on over the mouth.
    void open(Exam& e);
    /// A move with it held; true when it reached the mouth: it is on at once.
    bool move(Exam& e);
    /// Touch up off the mouth: it slides back to the tray.
    void drop(Exam& e);

    engine::Sprite* target_zone_5 = nullptr;
    engine::Sprite* oxygen_tool = nullptr;
    engine::Sprite* oxygen_mask = nullptr;
};

/// The lamp (step 6), every patient. It has no touch up: it stays where it
/// was dropped and stays held, so the next drag carries it from there.
class Lamp {
public:
    /// The lamp in the top right corner and its beam, hidden.
    void add(Exam& e);
    /// Step 6 is next.
    void open(Exam& e) { e.open_step(6, light_tool); }
    /// Touch down: it and its beam go on top and the beam shows.
    void pick(Exam& e);
    /// A move with it held; true when it reached the eyes: it shines there and the examination is
    /// over.
    bool move(Exam& e);

    engine::Sprite* target_zone_6 = nullptr;
    engine::Sprite* light_tool = nullptr;
    engine::Sprite* light_beam = nullptr;
};

}  // namespace framework::examination
