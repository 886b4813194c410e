#include "screens/closing/Closing_Screen.h"

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "screens/closing/Level_Screen_14.h"
#include "screens/closing/Level_Screen_24.h"
#include "screens/closing/Level_Screen_34.h"

using framework::at;
using framework::kCentre;
using framework::kHidden;
using framework::kPulse;

namespace {

// The wound stages are drawn to share one place.
constexpr float kWoundX = 381, kWoundY = 558;
// The stitch points run down the wound, top first.
constexpr float kStitchX = 386.99469f;
constexpr float kNeedleHomeX = 184, kNeedleHomeY = 70;
constexpr float kRollHomeX = 584, kRollHomeY = 70;
// The bandage starts at the top of the wound and ends below its bottom.
constexpr float kBandageX = 380.005859f;
constexpr float kBandageEndY = 340.281281f;

template <class S>
const framework::SpriteRow<S> kLayout[] = {
    {&S::background, "background", "stomuch_section_part_02_bg.png", 0, 0, 0, kCentre},
    {&S::cut_stage_0, "cut_stage_0", "cut-copy_0.png", kWoundX, kWoundY, 5},
    {&S::cut_stage_1, "cut_stage_1", "cut-copy_1.png", kWoundX, kWoundY, 5, kHidden},
    {&S::cut_stage_2, "cut_stage_2", "cut-copy_2.png", kWoundX, kWoundY, 5, kHidden},
    {&S::cut_stage_3, "cut_stage_3", "cut-copy_3.png", kWoundX, kWoundY, 5, kHidden},
    {&S::cut_stage_4, "cut_stage_4", "cut-copy_4.png", kWoundX, kWoundY, 5, kHidden},
    // The markers lie under the background: only their boxes matter.
    {&S::stitch_target_1, "stitch_target_1", "pimple_dott_2.png", kStitchX, 719.658936f, -1},
    {&S::stitch_target_2, "stitch_target_2", "pimple_dott_2.png", kStitchX, 622.817993f, -1},
    {&S::stitch_target_3, "stitch_target_3", "pimple_dott_2.png", kStitchX, 488.039368f, -1},
    {&S::stitch_target_4, "stitch_target_4", "pimple_dott_2.png", kStitchX, 377.221375f, -1},
    {&S::bandage_target, "bandage_target", "pimple_dott_2.png", kBandageX, 788.545349f, -1},
    {&S::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
    {&S::needle_tool, "needle_tool", "soi_desk_04.png", kNeedleHomeX, kNeedleHomeY, 5, kPulse},
    {&S::bandage_roll, "bandage_roll", "bendage.png", kRollHomeX, kRollHomeY, 5},
    {&S::bandage_strip, "bandage_strip", "bandage_part.png", kBandageX, 800.545349f, 5},
};

// One stitch: its point on the wound, the sprite that swings in when it is
// made, and the two timers that make it.
template <class S>
struct Stitch {
    engine::Sprite* S::*target;
    engine::Sprite* S::*stitch;
    const char* stitch_name;
    void (S::*show)(float);
    void (S::*hide)(float);
};

template <class S>
const Stitch<S> kStitches[] = {
    {&S::stitch_target_1, &S::stitch_1, "stitch_1", &S::Strech_1_Show, &S::Strech_1_Hide},
    {&S::stitch_target_2, &S::stitch_2, "stitch_2", &S::Strech_2_Show, &S::Strech_2_Hide},
    {&S::stitch_target_3, &S::stitch_3, "stitch_3", &S::Strech_3_Show, &S::Strech_3_Hide},
    {&S::stitch_target_4, &S::stitch_4, "stitch_4", &S::Strech_4_Show, &S::Strech_4_Hide},
};

// The wound shows stage k (0 open, 4 fully stitched) and no other.
template <class S>
void show_wound_stage(S& s, int k) {
    engine::Sprite* S::*const stages[] = {&S::cut_stage_0, &S::cut_stage_1, &S::cut_stage_2,
                                          &S::cut_stage_3, &S::cut_stage_4};
    for (int n = 0; n <= 4; ++n) (s.*stages[n])->set_visible(n == k);
}

// Stitch k (1 to 4) swings in at its point while input waits for it.
template <class S>
void show_stitch(S& s, int k) {
    const Stitch<S>& stitch = kStitches<S>[k - 1];
    framework::play_sound("Mask.mp3");
    s.needle_tool->set_visible(false);
    engine::Sprite* sprite = framework::add_sprite(s, stitch.stitch_name, "soi.png", 0, 0, 15);
    sprite->set_position((s.*stitch.target)->position());
    // Shown at once turned to 200 degrees, it swings back to 30.
    sprite->run_action(engine::sequence({engine::rotate_to(0, 200), engine::rotate_to(0.8, 30)}));
    s.*stitch.stitch = sprite;
    s.schedule_once(stitch.hide, 1.0f);
    // A finger still down hears nothing until the stitch is in: held_tool stays as it is.
    framework::pause_input(&s);
}

// Stitch k is in: the wound shows it, the stitch sprite goes, and its point is
// parked out of every box (in screen units) so the needle cannot meet it again.
template <class S>
void finish_stitch(S& s, int k) {
    const Stitch<S>& stitch = kStitches<S>[k - 1];
    show_wound_stage(s, k);
    (s.*stitch.stitch)->set_visible(false);
    framework::resume_input(&s);
    (s.*stitch.target)->set_position(10000, 10000);
    s.needle_tool->set_position(at(s, kNeedleHomeX, kNeedleHomeY));
}

// Stitch k (1 to 3) is in and the needle pulses in the tray for the next one.
// held_tool is left as it is, so a finger lifted during the stitch drags the
// needle again from anywhere on the screen.
template <class S>
void ready_for_next_stitch(S& s, int k) {
    framework::start_hint_pulse(s, s.needle_tool);
    s.needle_tool->set_visible(true);
    finish_stitch(s, k);
    s.stitch_count = k;
}

}  // namespace

template <class Screen>
bool Closing_Screen<Screen>::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, kLayout<Closing_Screen>);
    // The strip hangs from its top edge with no height yet: the roll unrolls it downwards.
    bandage_strip->set_anchor_point({0.5f, 1.0f});
    bandage_strip->set_scale_y(0);

    framework::listen_for_touches(this);
    return true;
}

template <class Screen>
bool Closing_Screen<Screen>::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (step == 1 && framework::contains(needle_tool, touch_point)) {
        // The hint pulse stops at whatever size it had reached.
        needle_tool->stop_all_actions();
        reorder_child(needle_tool, 25);
        framework::play_sound("towel touch.mp3");
        held_tool = 1;
    }
    if (step == 2 && framework::contains(bandage_roll, touch_point)) {
        // The roll makes no sound of its own.
        bandage_roll->stop_all_actions();
        reorder_child(bandage_roll, 25);
        held_tool = 2;
    }
    return true;
}

template <class Screen>
void Closing_Screen<Screen>::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (held_tool == 1) {
        needle_tool->set_position(touch_point);
        // Stitches go in order: each point asks for the count of the ones above
        // it. The first asks nothing; once stitched it lies parked out of reach.
        for (int k = 1; const Stitch<Closing_Screen>& stitch : kStitches<Closing_Screen>) {
            if ((k == 1 || stitch_count == k - 1) &&
                framework::meets(needle_tool, this->*stitch.target)) {
                schedule_once(stitch.show, 0.2f);
            }
            ++k;
        }
    } else if (held_tool == 2) {
        bandage_roll->set_position(touch_point);
        bandage_roll->set_rotation(-90);
        if (framework::meets(bandage_roll, bandage_target)) {
            framework::play_sound("Mask.mp3");
            ParticalCleanStars();
            patti_touch();
        }
    }
}

template <class Screen>
void Closing_Screen<Screen>::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    // A stitch already under way is made all the same: its timer is armed.
    if (held_tool == 1) {
        needle_tool->set_position(at(*this, kNeedleHomeX, kNeedleHomeY));
        held_tool = 0;
    }
    if (held_tool == 2) {
        // Back in the tray upright; the strip has not moved and still has no height.
        bandage_roll->set_rotation(0);
        bandage_roll->set_visible(true);
        bandage_roll->set_position(at(*this, kRollHomeX, kRollHomeY));
        held_tool = 0;
    }
}

template <class Screen>
void Closing_Screen<Screen>::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

template <class Screen>
void Closing_Screen<Screen>::visit_ints(const IntVisitor& visit) const {
    framework::visit_int_members(*this, visit,
                                 {{"step", &Closing_Screen::step},
                                  {"held_tool", &Closing_Screen::held_tool},
                                  {"stitch_count", &Closing_Screen::stitch_count}});
}

template <class Screen>
void Closing_Screen<Screen>::Strech_1_Show(float) {
    show_stitch(*this, 1);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_2_Show(float) {
    show_stitch(*this, 2);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_3_Show(float) {
    show_stitch(*this, 3);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_4_Show(float) {
    show_stitch(*this, 4);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_1_Hide(float) {
    ready_for_next_stitch(*this, 1);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_2_Hide(float) {
    ready_for_next_stitch(*this, 2);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_3_Hide(float) {
    ready_for_next_stitch(*this, 3);
}

template <class Screen>
void Closing_Screen<Screen>::Strech_4_Hide(float) {
    // The needle's work is done: it gets no new pulse. A needle dragged on
    // from stitch to stitch without being picked again keeps the pulses the
    // earlier stitches gave it.
    needle_tool->set_visible(true);
    finish_stitch(*this, 4);
    stitch_count = 0;
    held_tool = 0;
    step = 2;
    // A burst over the closed wound, besides the usual stars; no member keeps it.
    engine::RefPtr<engine::ParticleSystem> burst =
        engine::ParticleSystem::create("CleanStars.plist");
    add_child(burst.get(), 30);
    burst->set_position(at(*this, 376, 553));
    ParticalCleanStars();
    framework::start_hint_pulse(*this, bandage_roll);
}

template <class Screen>
void Closing_Screen<Screen>::patti_touch() {
    // Input stays off while the bandage goes on, so this drag's touch up never comes.
    framework::pause_input(this);
    // The roll keeps its quarter turn down the wound; the strip, hanging from
    // its top edge, grows behind it in the same time.
    bandage_roll->run_action(engine::move_to(2, at(*this, kBandageX, kBandageEndY)));
    bandage_strip->run_action(engine::scale_to(2, width_ratio, height_ratio));
    schedule_once(&Closing_Screen::patti_move, 2.0f);
}

template <class Screen>
void Closing_Screen<Screen>::patti_move(float) {
    framework::resume_input(this);
    bandage_roll->set_rotation(0);
    bandage_roll->set_position(at(*this, kRollHomeX, kRollHomeY));
    held_tool = 0;
    next();
}

template <class Screen>
void Closing_Screen<Screen>::next() {
    // Nothing turns input on again: the screen is over.
    framework::pause_input(this);
    schedule_once(&Closing_Screen::Next_Surgery, 2.0f);
}

template <class Screen>
void Closing_Screen<Screen>::Next_Surgery(float) {
    framework::go_forward(this);
}

template <class Screen>
void Closing_Screen<Screen>::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}

// The three patients whose incision is closed here.
template class Closing_Screen<Level_Screen_14>;
template class Closing_Screen<Level_Screen_24>;
template class Closing_Screen<Level_Screen_34>;
