// The incision, played the same on patients 1 to 3: the swab disinfects the
// marked line, the cutter cuts it open, two clamps hold it and it opens.
//
// Each incision screen is a thin class `Screen` that derives from its own
// IncisionScreen<Screen>, so no two screens share a base. Every screen has a
// `back_method()`; one that also has a member `back_button` tests that button
// on every touch down and has no back key; the others listen for the back key.
// Where each screen leads, forward and back, is in the flow of screens.
#pragma once

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

template <class Screen>
class IncisionScreen : public engine::Layer {
public:
    /// Leaving with the swab still held must not leave "Mask.mp3" looping.
    ~IncisionScreen() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    /// The back key leads back to the examination, on a screen without a back button.
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;

    /// The cutter runs down the line by itself while input waits.
    void cut_move(float dt);
    /// The cut is made: the cutter is back in the tray and the first clamp is next.
    void cut_move_hide(float dt);
    /// Both clamps are set: the cut opens and the screen is over.
    void cut_move_1(float dt);
    /// Fades to the treatment of this patient.
    void Next_Surgery(float dt);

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
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* cut_line = nullptr;
    engine::Sprite* spirit_dots = nullptr;
    engine::Sprite* incision_cut = nullptr;
    engine::Sprite* incision_open = nullptr;
    engine::Sprite* spirit_tool = nullptr;
    engine::Sprite* cutter_tool = nullptr;
    engine::Sprite* scissors_tool_1 = nullptr;
    engine::Sprite* scissors_placed_1 = nullptr;
    engine::Sprite* scissors_tool_2 = nullptr;
    engine::Sprite* scissors_placed_2 = nullptr;
    engine::Sprite* cutter_run = nullptr;
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;
    engine::ParticleSystem* clean_stars = nullptr;

private:
    /// One move of the swab that meets the line.
    void swab_line();
    Screen& self() { return static_cast<Screen&>(*this); }
    /// A screen that has a `back_button` tests it on touch down and has no back key.
    static constexpr bool has_back_button() {
        return requires {
            &Screen::back_button;
        };
    }
};

namespace incision {

// The abdomen and its line, under the tray. A screen with a back button adds
// it between these and the tray.
template <class Screen>
const framework::SpriteRow<IncisionScreen<Screen>> kBody[] = {
    {&IncisionScreen<Screen>::background, "background", "stomuch_section_part_02_bg.png", 0, 0, 0,
     framework::kCentre},
    {&IncisionScreen<Screen>::cut_line, "cut_line", "cut_line-.png", 395, 558, 5},
    // The dots show as the swab works: invisible until the first stroke.
    {&IncisionScreen<Screen>::spirit_dots, "spirit_dots", "spirit_dot.png", 395, 558, 5},
    {&IncisionScreen<Screen>::incision_cut, "incision_cut", "cut.png", 395, 558, 5,
     framework::kHidden},
    {&IncisionScreen<Screen>::incision_open, "incision_open", "cut_022.png", 395, 558, 5,
     framework::kHidden},
};

// The tray, its four tools, and the clamps as they sit on the cut.
template <class Screen>
const framework::SpriteRow<IncisionScreen<Screen>> kTray[] = {
    {&IncisionScreen<Screen>::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
    {&IncisionScreen<Screen>::spirit_tool, "spirit_tool", "spirit_tool.png", 110.45f, 75.72f, 5,
     framework::kPulse},
    {&IncisionScreen<Screen>::cutter_tool, "cutter_tool", "L1_02_cutter_tool.png", 302.13f, 72.72f,
     5},
    {&IncisionScreen<Screen>::scissors_tool_1, "scissors_tool_1", "L1_02_scissors_03_desk.png",
     483.34f, 77.71f, 5},
    {&IncisionScreen<Screen>::scissors_placed_1, "scissors_placed_1", "L1_02_scissors_01.png",
     270.19f, 577.89f, 10, framework::kHidden},
    {&IncisionScreen<Screen>::scissors_tool_2, "scissors_tool_2", "L1_02_scissors_04_desk.png",
     657.05f, 77.71f, 5},
    {&IncisionScreen<Screen>::scissors_placed_2, "scissors_placed_2", "L1_02_scissors_02.png",
     518.78f, 577.89f, 10, framework::kHidden},
};

// Tool k (1 to 4) is picked in step k and goes home to where the tray holds it.
template <class Screen>
const framework::SpriteRow<IncisionScreen<Screen>>* const kTools[] = {
    &kTray<Screen>[1], &kTray<Screen>[2], &kTray<Screen>[3], &kTray<Screen>[5]};

}  // namespace incision

template <class Screen>
IncisionScreen<Screen>::~IncisionScreen() {
    framework::stop_looping(mask_sound_id, mask_sound_playing);
}

template <class Screen>
bool IncisionScreen<Screen>::init() {
    if (!Layer::init()) return false;
    // Heart_Screen has only its on-screen back button, no back key.
    framework::begin_level_screen(*this, !has_back_button());

    framework::build_layout(*this, incision::kBody<Screen>);
    spirit_dots->set_opacity(0);
    if constexpr (has_back_button()) {
        static const framework::SpriteRow<Screen> kBack[] = {
            {&Screen::back_button, "back_button", "levelscreen_back_button.png", 77.5f, 874.4f, 5},
        };
        framework::build_layout(self(), kBack);
    }
    framework::build_layout(*this, incision::kTray<Screen>);

    framework::listen_for_touches(this);
    return true;
}

template <class Screen>
bool IncisionScreen<Screen>::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if constexpr (has_back_button()) {
        // The button leaves at once, yet a tool under the same touch is still picked.
        if (framework::contains(self().back_button, touch_point)) {
            framework::play_sound("Button.mp3");
            self().back_method();
        }
    }
    for (int k = 1; const auto* tool : incision::kTools<Screen>) {
        engine::Sprite* sprite = this->*tool->member;
        if (step == k && framework::contains(sprite, touch_point)) {
            // The hint pulse stops at whatever size it had reached, and the
            // tool stays above the others for the rest of the screen.
            sprite->stop_all_actions();
            reorder_child(sprite, 10);
            held_tool = k;
            sound_method();
        }
        ++k;
    }
    return true;
}

template <class Screen>
void IncisionScreen<Screen>::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (held_tool < 1 || held_tool > 4) return;
    const auto& row = *incision::kTools<Screen>[held_tool - 1];
    engine::Sprite* tool = this->*row.member;
    tool->set_position(touch_point);
    // Every tool works on the line, also once it is cut and hidden.
    if (!framework::meets(tool, cut_line)) return;
    switch (held_tool) {
        case 1:
            swab_line();
            break;
        case 2:
            // The cut starts half a second after the first contact, however
            // long the cutter then stays on the line.
            framework::play_sound("MakeUp_Items.mp3");
            schedule_once(&IncisionScreen::cut_move, 0.5f);
            break;
        case 3:
            // The clamp stays in the hand, hidden: every further contact of
            // this drag sets it again and starts another pulse on the next one.
            scissors_placed_1->set_visible(true);
            scissors_tool_1->set_visible(false);
            step = 4;
            framework::start_hint_pulse(*this, scissors_tool_2);
            break;
        case 4:
            scissors_placed_2->set_visible(true);
            scissors_tool_2->set_visible(false);
            schedule_once(&IncisionScreen::cut_move_1, 1.0f);
            break;
    }
}

template <class Screen>
void IncisionScreen<Screen>::swab_line() {
    framework::start_looping(mask_sound_id, mask_sound_playing, "Mask.mp3");
    // The dots darken by the stroke, not by time or distance; the stroke
    // after the reward opens the cut.
    if (spirit_dots->opacity() > 244) {
        spirit_dots->set_opacity(255);
        step = 2;
        return;
    }
    spirit_dots->set_opacity(spirit_dots->opacity() + 3);
    if (spirit_dots->opacity() > 245) {
        ParticalCleanStars();
        framework::start_hint_pulse(*this, cutter_tool);
    }
}

template <class Screen>
void IncisionScreen<Screen>::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    if (held_tool < 1 || held_tool > 4) return;
    // A clamp already set goes home hidden.
    const auto& tool = *incision::kTools<Screen>[held_tool - 1];
    (this->*tool.member)->set_position(framework::at(*this, tool.x, tool.y));
    if (held_tool == 1) framework::stop_looping(mask_sound_id, mask_sound_playing);
    held_tool = 0;
}

template <class Screen>
void IncisionScreen<Screen>::on_key_released(int key) {
    // A screen with a back button never hears the key: it has no key listener.
    if constexpr (!has_back_button()) {
        if (key == engine::kKeyBack) framework::go_back(this);
    }
}

template <class Screen>
void IncisionScreen<Screen>::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v,
                                 {{"step", &IncisionScreen::step},
                                  {"held_tool", &IncisionScreen::held_tool},
                                  {"mask_sound_playing", &IncisionScreen::mask_sound_playing}});
}

template <class Screen>
void IncisionScreen<Screen>::cut_move(float) {
    cutter_run = framework::add_sprite(*this, "cutter_run", "L1_02_cutter.png", 478, 686, 5);
    cutter_tool->set_visible(false);
    cutter_run->run_action(engine::move_to(1, framework::at(*this, 478, 296)));
    schedule_once(&IncisionScreen::cut_move_hide, 1.5f);
    // The lift of this drag falls in the pause and is lost, so cut_move_hide
    // puts the cutter back and lets go of it itself.
    framework::pause_input(this);
}

template <class Screen>
void IncisionScreen<Screen>::cut_move_hide(float) {
    const auto& home = *incision::kTools<Screen>[1];
    cutter_tool->set_position(framework::at(*this, home.x, home.y));
    cutter_tool->set_visible(true);
    cutter_run->set_visible(false);
    cutter_run->set_position(10000, 10000);
    cutter_run->stop_all_actions();
    held_tool = 0;
    incision_cut->set_visible(true);
    cut_line->set_visible(false);
    step = 3;
    framework::resume_input(this);

    engine::RefPtr<engine::ParticleSystem> stars = engine::ParticleSystem::create("Stars.plist");
    stars->set_position(framework::at(*this, 383, 563));
    add_child(stars.get(), 30);
    ParticalCleanStars();
    framework::start_hint_pulse(*this, scissors_tool_1);
    // The disinfectant has done its work: the dots go with the cut.
    spirit_dots->set_opacity(0);
}

template <class Screen>
void IncisionScreen<Screen>::cut_move_1(float) {
    ParticalCleanStars();
    incision_open->set_visible(true);
    incision_cut->set_visible(false);
    // The clamps pull the cut open by 10 screen units each, whatever the width.
    const engine::Vec2 left = framework::at(*this, 270.186523f, 577.891785f);
    const engine::Vec2 right = framework::at(*this, 518.778198f, 577.891785f);
    scissors_placed_1->set_position(left.x - 10, left.y);
    scissors_placed_2->set_position(right.x + 10, right.y);
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::play_sound("Complete.mp3");
    schedule_once(&IncisionScreen::Next_Surgery, 1.5f);
}

template <class Screen>
void IncisionScreen<Screen>::Next_Surgery(float) {
    framework::go_forward(this);
}

template <class Screen>
void IncisionScreen<Screen>::sound_method() {
    framework::button_sound();
}

template <class Screen>
void IncisionScreen<Screen>::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}
