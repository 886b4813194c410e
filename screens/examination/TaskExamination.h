// The examinations written as a table of six tasks (framework/examination_tasks.h):
// the screen skeleton once, for a thin class `Screen` deriving from its own
// TaskExamination<Screen>, so no two screens share a base. The screen gives:
//   static const framework::examination::Task<Screen> kTasks[6]
//                            step k's tool and what touch down, move and up do with it
//   void add_layout()        its sprites in creation order and their starting actions
//   void add_ints(const IntVisitor&) const   its own int members, after `step` and `held_tool`
// Patients 1 and 2 come here through
// ExaminationScreen<Screen>, which gives their shared tasks.
// Where the screen leads, forward and back, is in the flow of screens.
#pragma once

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "framework/design.h"
#include "framework/examination.h"
#include "framework/examination_tasks.h"
#include "framework/feedback.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

template <class Screen>
class TaskExamination : public engine::Layer {
public:
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;

    /// The lamp has shone on the eyes: on to the patient's next screen.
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
    engine::ParticleSystem* clean_stars = nullptr;

private:
    Screen& self() { return static_cast<Screen&>(*this); }
    const Screen& self() const { return static_cast<const Screen&>(*this); }
};

template <class Screen>
bool TaskExamination<Screen>::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);
    self().add_layout();
    framework::listen_for_touches(this);
    return true;
}

template <class Screen>
bool TaskExamination<Screen>::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    // A touch that picks nothing leaves `held_tool` as it was: a tool left
    // lying where it was dropped is still in the hand.
    framework::examination::touch_down(self(), Screen::kTasks);
    return true;
}

template <class Screen>
void TaskExamination<Screen>::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::examination::touch_move(self(), Screen::kTasks);
}

template <class Screen>
void TaskExamination<Screen>::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    framework::examination::touch_up(self(), Screen::kTasks);
}

template <class Screen>
void TaskExamination<Screen>::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

template <class Screen>
void TaskExamination<Screen>::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(
        *this, v, {{"step", &TaskExamination::step}, {"held_tool", &TaskExamination::held_tool}});
    self().add_ints(v);
}

template <class Screen>
void TaskExamination<Screen>::Heart_Surgery(float) {
    framework::go_forward(this);
}

template <class Screen>
void TaskExamination<Screen>::sound_method() {
    framework::button_sound();
}

template <class Screen>
void TaskExamination<Screen>::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}
