// The examination of patients 1 and 2: the blood-pressure cuff with its
// button, a check of the patient's own in step 2, the heart scan, the drip,
// the oxygen mask and the lamp, each dragged onto a spot the pulsing red
// marker shows.
//
// The touch handling, the back key, the ints and the end of the examination
// are TaskExamination's; this template gives it the six tasks, five of them
// the same for both patients, and the layout around the patient's own step.
// Each screen is a thin class `Screen` deriving from its own
// ExaminationScreen<Screen>, so no two screens share a base. It declares the
// members of its step 2 and gives:
//   static constexpr const char* kBodyImage          the patient's body
//   static constexpr framework::examination::Spot kStepTwoMarker
//                                                   the marker's spot once the cuff is done
//   static constexpr engine::Sprite* Screen::*kStepTwoTool
//                                                   the tool picked in step 2 (held as 2)
//   void add_zone_rows()         its sprites between the tray and target_zone_3
//   void add_step_two_rows()     its sprites between bp_cuff and the heart panel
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
#include "framework/examination_tasks.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "screens/examination/TaskExamination.h"

template <class Screen>
class ExaminationScreen : public TaskExamination<Screen> {
public:
    /// The cuff, the patient's own step, heart panel, drip, mask and lamp.
    static const framework::examination::Task<Screen> kTasks[6];
    /// Leaving during the blood-pressure reading must not leave "Pimple Burst.mp3" looping.
    ~ExaminationScreen() override;
    /// The sprites in creation order, the patient's own rows among them; the
    /// eyes blink from the start.
    void add_layout();
    /// The ints after `step` and `held_tool`; the screen's own follow them.
    void add_ints(const engine::Layer::IntVisitor& v) const;

    /// The cuff's button was touched: the meter fills while input waits.
    void BP_Animation_Show();
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();
    /// The blood pressure is taken: step 2 is next.
    void BP_Animation_Hide(float dt);
    /// The heart is seen: the drip is next.
    void Heart_Animation_Hide(float dt);

    /// The tool of step 2.
    engine::Sprite* step_two_tool() { return self().*Screen::kStepTwoTool; }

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

private:
    /// A move with the cuff held.
    void move_cuff();
    /// Touch up with the cuff held.
    void drop_cuff();
    /// A touch in step 1 off the cuff: the cuff's button, once it shows.
    void touch_bp_button();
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
const framework::examination::Task<Screen> ExaminationScreen<Screen>::kTasks[6] = {
    // The cuff is tested first: once placed it hides at home and can still
    // be picked there again.
    {&Screen::bp_tool, [](Screen& s) { framework::examination::pick(s, s.bp_tool, 1); },
     [](Screen& s) { s.move_cuff(); }, [](Screen& s) { s.drop_cuff(); },
     [](Screen& s) { s.touch_bp_button(); }},
    {Screen::kStepTwoTool, [](Screen& s) { framework::examination::pick(s, s.step_two_tool(), 2); },
     [](Screen& s) { s.move_step_two(); }, [](Screen& s) { s.drop_step_two(); }},
    {&Screen::heart_panel_tool, framework::examination::pick_heart_panel<Screen>,
     [](Screen& s) {
         if (framework::examination::move_heart_panel(s)) s.Heart_Animation_Show();
     },
     framework::examination::drop_heart_panel<Screen>},
    {&Screen::blood_pipe_tool, framework::examination::pick_drip<Screen>,
     [](Screen& s) { framework::examination::move_drip(s); },
     framework::examination::drop_drip<Screen>},
    {&Screen::oxygen_tool, [](Screen& s) { framework::examination::pick(s, s.oxygen_tool, 5); },
     [](Screen& s) { framework::examination::move_oxygen(s); },
     framework::examination::drop_oxygen<Screen>},
    // The lamp has no touch up: it stays where it was dropped, still held,
    // and the next drag anywhere carries it from there.
    {&Screen::light_tool, framework::examination::pick_lamp<Screen>,
     [](Screen& s) { framework::examination::move_lamp(s); }, nullptr},
};

template <class Screen>
void ExaminationScreen<Screen>::add_layout() {
    namespace exam = framework::examination;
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
}

template <class Screen>
void ExaminationScreen<Screen>::add_ints(const engine::Layer::IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"loop_sound_playing", &ExaminationScreen::loop_sound_playing}});
}

template <class Screen>
void ExaminationScreen<Screen>::touch_bp_button() {
    if (!framework::contains(bp_button, this->touch_point)) return;
    this->sound_method();
    bp_button->set_visible(false);
    framework::park(*this, bp_button);
    bp_button->stop_all_actions();
    BP_Animation_Show();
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
void ExaminationScreen<Screen>::drop_cuff() {
    // A placed cuff's tool slides home hidden; the reading's end shows it.
    framework::examination::slide_home(*this, bp_tool, examination_screen::kBpHome);
    this->held_tool = 0;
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
    overlay_front->run_action(engine::scale_to(3, this->width_ratio, this->height_ratio));
    this->schedule_once(&ExaminationScreen::BP_Animation_Hide,
                        framework::examination::kReadingSeconds);
}

template <class Screen>
void ExaminationScreen<Screen>::Heart_Animation_Show() {
    framework::pause_input(this);
    framework::examination::show_heart_scan(*this);
    this->schedule_once(&ExaminationScreen::Heart_Animation_Hide,
                        framework::examination::kReadingSeconds);
}

template <class Screen>
void ExaminationScreen<Screen>::BP_Animation_Hide(float) {
    namespace exam = framework::examination;
    exam::end_reading(*this);
    exam::park_overlays(*this);
    this->step = 2;
    this->held_tool = 0;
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
