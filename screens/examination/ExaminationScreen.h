// The examination of patients 1 and 2: the blood-pressure cuff with its
// button, a check of the patient's own in step 2, the heart scan, the drip,
// the oxygen mask and the lamp, each dragged onto a spot the pulsing red
// marker shows.
//
// Each screen is a thin class `Screen` deriving from its own
// ExaminationScreen<Screen>, so no two screens share a base. It declares the
// members of its step 2 and gives:
//   static constexpr const char* kBodyImage          the patient's body
//   static constexpr framework::examination::Spot kStepTwoMarker
//                                                   the marker's spot once the cuff is done
//   void add_zone_rows()         its sprites between the tray and target_zone_3
//   void add_step_two_rows()     its sprites between bp_cuff and the heart panel
//   engine::Sprite* step_two_tool()   the tool picked in step 2 (held as 2)
//   void move_step_two()         a move with that tool held
//   void drop_step_two()         its touch up
//   void TM_Animation_Show()     the step-2 reading, ended 4 s later by
//   void TM_Animation_Hide(float)   which opens the heart scan
// Where the screen leads, forward and back, is in the flow of screens.
#pragma once

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/examination.h"
#include "framework/examination_layout.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

template <class Screen>
class ExaminationScreen : public engine::Layer {
public:
    /// Leaving during the blood-pressure reading must not leave "Pimple Burst.mp3" looping.
    ~ExaminationScreen() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;

    /// The cuff's button was touched: the meter fills while input waits.
    void BP_Animation_Show();
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();
    /// The blood pressure is taken: step 2 is next.
    void BP_Animation_Hide(float dt);
    /// The heart is seen: the drip is next.
    void Heart_Animation_Hide(float dt);
    /// The lamp has shone on the eyes: on to the incision.
    void Heart_Surgery(float dt);

    /// The sound of a picked tool.
    void sound_method();
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    engine::Vec2 touch_point;
    engine::Size visible_size;
    float width_ratio = 0;
    float height_ratio = 0;
    int held_tool = 0;
    int step = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyebrows = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* target_zone_3 = nullptr;
    engine::Sprite* target_zone_4 = nullptr;
    engine::Sprite* target_zone_5 = nullptr;
    engine::Sprite* target_zone_6 = nullptr;
    engine::Sprite* start_marker = nullptr;
    engine::Sprite* bp_button = nullptr;
    engine::Sprite* target_marker = nullptr;
    engine::Sprite* bp_tool = nullptr;
    engine::Sprite* bp_cuff = nullptr;
    engine::Sprite* heart_panel_tool = nullptr;
    engine::Sprite* ecg_view = nullptr;
    engine::Sprite* ecg_probe = nullptr;
    engine::Sprite* blood_pipe_tool = nullptr;
    engine::Sprite* blood_pipe = nullptr;
    engine::Sprite* blood_pipe_bandage = nullptr;
    engine::Sprite* oxygen_tool = nullptr;
    engine::Sprite* oxygen_mask = nullptr;
    engine::Sprite* light_tool = nullptr;
    engine::Sprite* light_beam = nullptr;
    engine::Sprite* overlay_back = nullptr;
    engine::Sprite* overlay_front = nullptr;
    unsigned loop_sound_id = 0;
    int loop_sound_playing = 0;
    engine::ParticleSystem* clean_stars = nullptr;

private:
    /// A move with the cuff held.
    void move_cuff();
    Screen& self() { return static_cast<Screen&>(*this); }
};

namespace examination_screen {

using framework::examination::Spot;

inline constexpr Spot kBpHome{114.44f, 75.72f};

// The background and the patient's body, under everything.
template <class Screen>
const framework::SpriteRow<ExaminationScreen<Screen>> kBody[] = {
    {&ExaminationScreen<Screen>::background, "background", "l1_bg.png", 0, 0, 0,
     framework::kCentre},
    {&ExaminationScreen<Screen>::body, "body", Screen::kBodyImage, 362.04f, 465.08f, 0},
};

// The hidden spots of the heart scan and the drip.
template <class Screen>
const framework::SpriteRow<ExaminationScreen<Screen>> kBodyZones[] = {
    {&ExaminationScreen<Screen>::target_zone_3, "target_zone_3", "pimple_dott.png", 437.91f,
     428.14f, -1},
    {&ExaminationScreen<Screen>::target_zone_4, "target_zone_4", "pimple_dott.png", 567.70f,
     279.38f, -1},
};

// The markers and the cuff. The first marker pulses on the cuff's spot from
// the start; the button and the later marker wait off screen.
template <class Screen>
const framework::SpriteRow<ExaminationScreen<Screen>> kCuff[] = {
    {&ExaminationScreen<Screen>::start_marker, "start_marker", "red-dot.png", 541.74f, 425.14f, 150,
     framework::kPulse},
    {&ExaminationScreen<Screen>::bp_button, "bp_button", "red-dot.png", 2000, 2000, 150},
    {&ExaminationScreen<Screen>::target_marker, "target_marker", "red-dot.png", 2000, 2000, 150},
    {&ExaminationScreen<Screen>::bp_tool, "bp_tool", "Blood-_presure_tool.png", kBpHome.x,
     kBpHome.y, 5, framework::kPulse},
    {&ExaminationScreen<Screen>::bp_cuff, "bp_cuff", "Blood-_presure.png", 2000, 2000, 5},
};

}  // namespace examination_screen

template <class Screen>
ExaminationScreen<Screen>::~ExaminationScreen() {
    framework::stop_looping(loop_sound_id, loop_sound_playing);
}

template <class Screen>
bool ExaminationScreen<Screen>::init() {
    namespace exam = framework::examination;
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, examination_screen::kBody<Screen>);
    framework::build_layout(*this, exam::kFaceRows<ExaminationScreen>);
    exam::start_blinking(eyes);
    self().add_zone_rows();
    framework::build_layout(*this, examination_screen::kBodyZones<Screen>);
    framework::build_layout(*this, exam::kFaceZoneRows<ExaminationScreen>);
    framework::build_layout(*this, examination_screen::kCuff<Screen>);
    self().add_step_two_rows();
    framework::build_layout(*this, exam::kHeartPanelRows<ExaminationScreen>);
    framework::build_layout(*this, exam::kDripRows<ExaminationScreen>);
    framework::build_layout(*this, exam::kOxygenAndLampRows<ExaminationScreen>);

    framework::listen_for_touches(this);
    return true;
}

template <class Screen>
bool ExaminationScreen<Screen>::on_touch_began(const engine::Touch& touch) {
    namespace exam = framework::examination;
    touch_point = framework::touch_location(this, touch);
    switch (step) {
        case 1:
            // The cuff is tested first: once placed it hides at home and can
            // still be picked there again.
            if (framework::contains(bp_tool, touch_point)) {
                exam::pick(*this, bp_tool, 1);
            } else if (framework::contains(bp_button, touch_point)) {
                sound_method();
                bp_button->set_visible(false);
                framework::park(*this, bp_button);
                bp_button->stop_all_actions();
                BP_Animation_Show();
            }
            break;
        case 2:
            if (framework::contains(self().step_two_tool(), touch_point)) {
                exam::pick(*this, self().step_two_tool(), 2);
            }
            break;
        case 3:
            if (framework::contains(heart_panel_tool, touch_point)) exam::pick_heart_panel(*this);
            break;
        case 4:
            if (framework::contains(blood_pipe_tool, touch_point)) exam::pick_drip(*this);
            break;
        case 5:
            if (framework::contains(oxygen_tool, touch_point)) exam::pick(*this, oxygen_tool, 5);
            break;
        case 6:
            if (framework::contains(light_tool, touch_point)) exam::pick_lamp(*this);
            break;
    }
    return true;
}

template <class Screen>
void ExaminationScreen<Screen>::on_touch_moved(const engine::Touch& touch) {
    namespace exam = framework::examination;
    touch_point = framework::touch_location(this, touch);
    switch (held_tool) {
        case 1:
            move_cuff();
            break;
        case 2:
            self().move_step_two();
            break;
        case 3:
            if (exam::move_heart_panel(*this)) Heart_Animation_Show();
            break;
        case 4:
            exam::move_drip(*this);
            break;
        case 5:
            exam::move_oxygen(*this);
            break;
        case 6:
            exam::move_lamp(*this);
            break;
    }
}

template <class Screen>
void ExaminationScreen<Screen>::move_cuff() {
    namespace exam = framework::examination;
    exam::follow(*this, bp_tool);
    if (!framework::meets(bp_tool, target_zone_1)) return;
    // The cuff stays in the hand: every further move over the spot places it
    // again, with its sound, and starts one more pulse on the button.
    exam::touch_patient(*this);
    bp_tool->set_visible(false);
    exam::place(*this, bp_cuff, {594.65f, 333.29f});
    exam::place(*this, bp_button, {660.55f, 223.47f});
    start_marker->stop_all_actions();
    framework::park(*this, start_marker);
    framework::start_hint_pulse(*this, bp_button);
}

template <class Screen>
void ExaminationScreen<Screen>::on_touch_ended(const engine::Touch& touch) {
    namespace exam = framework::examination;
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    switch (held_tool) {
        case 1:
            // A placed cuff's tool slides home hidden; the reading's end shows it.
            exam::slide_home(*this, bp_tool, examination_screen::kBpHome);
            held_tool = 0;
            break;
        case 2:
            self().drop_step_two();
            break;
        case 3:
            exam::drop_heart_panel(*this);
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

template <class Screen>
void ExaminationScreen<Screen>::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

template <class Screen>
void ExaminationScreen<Screen>::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"step", &ExaminationScreen::step},
                                  {"held_tool", &ExaminationScreen::held_tool},
                                  {"loop_sound_playing", &ExaminationScreen::loop_sound_playing}});
}

template <class Screen>
void ExaminationScreen<Screen>::BP_Animation_Show() {
    framework::pause_input(this);
    overlay_back = framework::add_sprite(*this, "overlay_back", "Blood-_presure_mitter_01.png",
                                         635.59f, 596.86f, 0);
    // The column grows upward from its bottom edge, from nothing to full height.
    overlay_front = framework::add_sprite(*this, "overlay_front", "Blood-_presure_mitter_02.png",
                                          637.58f, 522.98f, 0);
    overlay_front->set_anchor_point({1, 0});
    overlay_front->set_scale_y(0);
    framework::start_looping(loop_sound_id, loop_sound_playing, "Pimple Burst.mp3");
    overlay_front->run_action(engine::scale_to(3, width_ratio, height_ratio));
    schedule_once(&ExaminationScreen::BP_Animation_Hide, framework::examination::kReadingSeconds);
}

template <class Screen>
void ExaminationScreen<Screen>::Heart_Animation_Show() {
    framework::pause_input(this);
    framework::examination::show_heart_scan(*this);
    schedule_once(&ExaminationScreen::Heart_Animation_Hide,
                  framework::examination::kReadingSeconds);
}

template <class Screen>
void ExaminationScreen<Screen>::BP_Animation_Hide(float) {
    namespace exam = framework::examination;
    exam::end_reading(*this);
    exam::park_overlays(*this);
    step = 2;
    held_tool = 0;
    framework::stop_looping(loop_sound_id, loop_sound_playing);
    bp_tool->set_visible(true);
    framework::park(*this, bp_cuff);
    framework::start_hint_pulse(*this, self().step_two_tool());
    exam::point_marker(*this, Screen::kStepTwoMarker);
}

template <class Screen>
void ExaminationScreen<Screen>::Heart_Animation_Hide(float) {
    namespace exam = framework::examination;
    exam::end_reading(*this);
    exam::end_heart_scan(*this);
    exam::open_drip(*this);
}

template <class Screen>
void ExaminationScreen<Screen>::Heart_Surgery(float) {
    framework::go_forward(this);
}

template <class Screen>
void ExaminationScreen<Screen>::sound_method() {
    framework::button_sound();
}

template <class Screen>
void ExaminationScreen<Screen>::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}
