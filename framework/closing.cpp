#include "framework/closing.h"

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework {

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

// One stitch: its point on the wound, the sprite that swings in when it is
// made, and the two timers that make it.
struct Stitch {
    engine::Sprite* Closing::*target;
    engine::Sprite* Closing::*stitch;
    const char* stitch_name;
    void (Closing::*show)(float);
    void (Closing::*hide)(float);
};

const Stitch kStitches[] = {
    {&Closing::stitch_target_1, &Closing::stitch_1, "stitch_1", &Closing::Strech_1_Show,
     &Closing::Strech_1_Hide},
    {&Closing::stitch_target_2, &Closing::stitch_2, "stitch_2", &Closing::Strech_2_Show,
     &Closing::Strech_2_Hide},
    {&Closing::stitch_target_3, &Closing::stitch_3, "stitch_3", &Closing::Strech_3_Show,
     &Closing::Strech_3_Hide},
    {&Closing::stitch_target_4, &Closing::stitch_4, "stitch_4", &Closing::Strech_4_Show,
     &Closing::Strech_4_Hide},
};

}  // namespace

void Closing::build(engine::Layer& screen, const Design& design) {
    screen_ = &screen;
    design_ = design;
    const LayoutRow rows[] = {
        {&background, "background", "stomuch_section_part_02_bg.png", 0, 0, 0, kCentre},
        {&cut_stage_0, "cut_stage_0", "cut-copy_0.png", kWoundX, kWoundY, 5},
        {&cut_stage_1, "cut_stage_1", "cut-copy_1.png", kWoundX, kWoundY, 5, kHidden},
        {&cut_stage_2, "cut_stage_2", "cut-copy_2.png", kWoundX, kWoundY, 5, kHidden},
        {&cut_stage_3, "cut_stage_3", "cut-copy_3.png", kWoundX, kWoundY, 5, kHidden},
        {&cut_stage_4, "cut_stage_4", "cut-copy_4.png", kWoundX, kWoundY, 5, kHidden},
        // The markers lie under the background: only their boxes matter.
        {&stitch_target_1, "stitch_target_1", "pimple_dott_2.png", kStitchX, 719.658936f, -1},
        {&stitch_target_2, "stitch_target_2", "pimple_dott_2.png", kStitchX, 622.817993f, -1},
        {&stitch_target_3, "stitch_target_3", "pimple_dott_2.png", kStitchX, 488.039368f, -1},
        {&stitch_target_4, "stitch_target_4", "pimple_dott_2.png", kStitchX, 377.221375f, -1},
        {&bandage_target, "bandage_target", "pimple_dott_2.png", kBandageX, 788.545349f, -1},
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
        {&needle_tool, "needle_tool", "soi_desk_04.png", kNeedleHomeX, kNeedleHomeY, 5, kPulse},
        {&bandage_roll, "bandage_roll", "bendage.png", kRollHomeX, kRollHomeY, 5},
        {&bandage_strip, "bandage_strip", "bandage_part.png", kBandageX, 800.545349f, 5},
    };
    build_layout(screen, design, rows);
    // The strip hangs from its top edge with no height yet: the roll unrolls it downwards.
    bandage_strip->set_anchor_point({0.5f, 1.0f});
    bandage_strip->set_scale_y(0);
}

void Closing::touch_down(engine::Vec2 point) {
    if (step == 1 && contains(needle_tool, point)) {
        // The hint pulse stops at whatever size it had reached.
        needle_tool->stop_all_actions();
        screen_->reorder_child(needle_tool, 25);
        play_sound("towel touch.mp3");
        held_tool = 1;
    }
    if (step == 2 && contains(bandage_roll, point)) {
        // The roll makes no sound of its own.
        bandage_roll->stop_all_actions();
        screen_->reorder_child(bandage_roll, 25);
        held_tool = 2;
    }
}

void Closing::touch_move(engine::Vec2 point) {
    if (held_tool == 1) {
        needle_tool->set_position(point);
        // Stitches go in order: each point asks for the count of the ones above
        // it. The first asks nothing; once stitched it lies parked out of reach.
        for (int k = 1; const Stitch& stitch : kStitches) {
            if ((k == 1 || stitch_count == k - 1) && meets(needle_tool, this->*stitch.target)) {
                arm(stitch.show, 0.2f);
            }
            ++k;
        }
    } else if (held_tool == 2) {
        bandage_roll->set_position(point);
        bandage_roll->set_rotation(-90);
        if (meets(bandage_roll, bandage_target)) {
            play_sound("Mask.mp3");
            ParticalCleanStars();
            patti_touch();
        }
    }
}

void Closing::touch_up() {
    // A stitch already under way is made all the same: its timer is armed.
    if (held_tool == 1) {
        needle_tool->set_position(design_.at(kNeedleHomeX, kNeedleHomeY));
        held_tool = 0;
    }
    if (held_tool == 2) {
        // Back in the tray upright; the strip has not moved and still has no height.
        bandage_roll->set_rotation(0);
        bandage_roll->set_visible(true);
        bandage_roll->set_position(design_.at(kRollHomeX, kRollHomeY));
        held_tool = 0;
    }
}

void Closing::visit_ints(const engine::Layer::IntVisitor& visit) const {
    visit("step", step);
    visit("held_tool", held_tool);
    visit("stitch_count", stitch_count);
}

void Closing::Strech_4_Hide(float) {
    // The needle's work is done: it gets no new pulse. A needle dragged on
    // from stitch to stitch without being picked again keeps the pulses the
    // earlier stitches gave it.
    needle_tool->set_visible(true);
    finish_stitch(4);
    stitch_count = 0;
    held_tool = 0;
    step = 2;
    // A burst over the closed wound, besides the usual stars; no member keeps it.
    engine::RefPtr<engine::ParticleSystem> burst =
        engine::ParticleSystem::create("CleanStars.plist");
    screen_->add_child(burst.get(), 30);
    burst->set_position(design_.at(376, 553));
    ParticalCleanStars();
    start_hint_pulse(design_, bandage_roll);
}

void Closing::patti_touch() {
    // Input stays off while the bandage goes on, so this drag's touch up never comes.
    pause_input(screen_);
    // The roll keeps its quarter turn down the wound; the strip, hanging from
    // its top edge, grows behind it in the same time.
    bandage_roll->run_action(engine::move_to(2, design_.at(kBandageX, kBandageEndY)));
    bandage_strip->run_action(engine::scale_to(2, design_.width_ratio, design_.height_ratio));
    arm(&Closing::patti_move, 2.0f);
}

void Closing::patti_move(float) {
    resume_input(screen_);
    bandage_roll->set_rotation(0);
    bandage_roll->set_position(design_.at(kRollHomeX, kRollHomeY));
    held_tool = 0;
    if (on_bandaged) on_bandaged();
}

void Closing::ParticalCleanStars() {
    clean_stars = completion_stars(screen_, design_.width_ratio, design_.height_ratio);
}

void Closing::show_stitch(int k) {
    const Stitch& stitch = kStitches[k - 1];
    play_sound("Mask.mp3");
    needle_tool->set_visible(false);
    engine::Sprite* sprite = add_sprite(*screen_, design_, stitch.stitch_name, "soi.png", 0, 0, 15);
    sprite->set_position((this->*stitch.target)->position());
    // Shown at once turned to 200 degrees, it swings back to 30.
    sprite->run_action(engine::sequence({engine::rotate_to(0, 200), engine::rotate_to(0.8, 30)}));
    this->*stitch.stitch = sprite;
    arm(stitch.hide, 1.0f);
    // A finger still down hears nothing until the stitch is in: held_tool stays as it is.
    pause_input(screen_);
}

void Closing::finish_stitch(int k) {
    const Stitch& stitch = kStitches[k - 1];
    // The wound shows stage k (0 open, 4 fully stitched) and no other.
    engine::Sprite* const stages[] = {cut_stage_0, cut_stage_1, cut_stage_2, cut_stage_3,
                                      cut_stage_4};
    for (int n = 0; n <= 4; ++n) stages[n]->set_visible(n == k);
    (this->*stitch.stitch)->set_visible(false);
    resume_input(screen_);
    // Parked in screen units, out of every box, so the needle cannot meet it again.
    (this->*stitch.target)->set_position(10000, 10000);
    needle_tool->set_position(design_.at(kNeedleHomeX, kNeedleHomeY));
}

void Closing::ready_for_next_stitch(int k) {
    // held_tool is left as it is, so a finger lifted during the stitch drags
    // the needle again from anywhere on the screen.
    start_hint_pulse(design_, needle_tool);
    needle_tool->set_visible(true);
    finish_stitch(k);
    stitch_count = k;
}

void Closing::arm(void (Closing::*timer)(float), float delay) {
    screen_->schedule_once(
        engine::TimerKey::of(timer), [this, timer](float dt) { (this->*timer)(dt); }, delay);
}

}  // namespace framework
