#include "framework/incision.h"

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework {

namespace {

// Where each tool sits in the tray, in design units: the swab, the cutter and the two clamps.
constexpr engine::Vec2 kHomes[] = {
    {110.45f, 75.72f}, {302.13f, 72.72f}, {483.34f, 77.71f}, {657.05f, 77.71f}};

}  // namespace

Incision::~Incision() {
    stop_looping(mask_sound_id, mask_sound_playing);
}

void Incision::build_body(engine::Layer& screen, const Design& design) {
    screen_ = &screen;
    design_ = design;
    const LayoutRow rows[] = {
        {&background, "background", "stomuch_section_part_02_bg.png", 0, 0, 0, kCentre},
        {&cut_line, "cut_line", "cut_line-.png", 395, 558, 5},
        // The dots show as the swab works: invisible until the first stroke.
        {&spirit_dots, "spirit_dots", "spirit_dot.png", 395, 558, 5, kTransparent},
        {&incision_cut, "incision_cut", "cut.png", 395, 558, 5, kHidden},
        {&incision_open, "incision_open", "cut_022.png", 395, 558, 5, kHidden},
    };
    build_layout(screen, design, rows);
}

void Incision::build_tray() {
    const LayoutRow rows[] = {
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
        {&spirit_tool, "spirit_tool", "spirit_tool.png", kHomes[0].x, kHomes[0].y, 5, kPulse},
        {&cutter_tool, "cutter_tool", "L1_02_cutter_tool.png", kHomes[1].x, kHomes[1].y, 5},
        {&scissors_tool_1, "scissors_tool_1", "L1_02_scissors_03_desk.png", kHomes[2].x,
         kHomes[2].y, 5},
        {&scissors_placed_1, "scissors_placed_1", "L1_02_scissors_01.png", 270.19f, 577.89f, 10,
         kHidden},
        {&scissors_tool_2, "scissors_tool_2", "L1_02_scissors_04_desk.png", kHomes[3].x,
         kHomes[3].y, 5},
        {&scissors_placed_2, "scissors_placed_2", "L1_02_scissors_02.png", 518.78f, 577.89f, 10,
         kHidden},
    };
    build_layout(*screen_, design_, rows);
}

void Incision::touch_down(engine::Vec2 point) {
    engine::Sprite* sprite = tool(step);
    if (!sprite || !contains(sprite, point)) return;
    // The hint pulse stops at whatever size it had reached, and the tool stays
    // above the others for the rest of the screen.
    sprite->stop_all_actions();
    screen_->reorder_child(sprite, 10);
    held_tool = step;
    button_sound();
}

void Incision::touch_move(engine::Vec2 point) {
    engine::Sprite* sprite = tool(held_tool);
    if (!sprite) return;
    sprite->set_position(point);
    if (!meets(sprite, cut_line)) return;
    switch (held_tool) {
        case 1:
            swab_line();
            break;
        case 2:
            // The cut starts half a second after the first contact, however
            // long the cutter then stays on the line.
            play_sound("MakeUp_Items.mp3");
            arm(&Incision::cut_move, 0.5f);
            break;
        case 3:
            // The clamp stays in the hand, hidden: every further contact of
            // this drag sets it again and starts another pulse on the next one.
            scissors_placed_1->set_visible(true);
            scissors_tool_1->set_visible(false);
            step = 4;
            start_hint_pulse(design_, scissors_tool_2);
            break;
        case 4:
            scissors_placed_2->set_visible(true);
            scissors_tool_2->set_visible(false);
            arm(&Incision::cut_move_1, 1.0f);
            break;
    }
}

void Incision::swab_line() {
    start_looping(mask_sound_id, mask_sound_playing, "Mask.mp3");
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
        start_hint_pulse(design_, cutter_tool);
    }
}

void Incision::touch_up() {
    if (!tool(held_tool)) return;
    home(held_tool);
    if (held_tool == 1) stop_looping(mask_sound_id, mask_sound_playing);
    held_tool = 0;
}

void Incision::visit_ints(const engine::Layer::IntVisitor& visit) const {
    visit("step", step);
    visit("held_tool", held_tool);
    visit("mask_sound_playing", mask_sound_playing);
}

void Incision::cut_move(float) {
    cutter_run = add_sprite(*screen_, design_, "cutter_run", "L1_02_cutter.png", 478, 686, 5);
    cutter_tool->set_visible(false);
    cutter_run->run_action(engine::move_to(1, design_.at(478, 296)));
    arm(&Incision::cut_move_hide, 1.5f);
    // The lift of this drag falls in the pause and is lost, so cut_move_hide
    // puts the cutter back and lets go of it itself.
    pause_input(screen_);
}

void Incision::cut_move_hide(float) {
    home(2);
    cutter_tool->set_visible(true);
    cutter_run->set_visible(false);
    cutter_run->set_position(10000, 10000);
    cutter_run->stop_all_actions();
    held_tool = 0;
    incision_cut->set_visible(true);
    cut_line->set_visible(false);
    step = 3;
    resume_input(screen_);

    engine::RefPtr<engine::ParticleSystem> burst = engine::ParticleSystem::create("Stars.plist");
    burst->set_position(design_.at(383, 563));
    screen_->add_child(burst.get(), 30);
    ParticalCleanStars();
    start_hint_pulse(design_, scissors_tool_1);
    // The disinfectant has done its work: the dots go with the cut.
    spirit_dots->set_opacity(0);
}

void Incision::cut_move_1(float) {
    ParticalCleanStars();
    incision_open->set_visible(true);
    incision_cut->set_visible(false);
    // The clamps pull the cut open by 10 screen units each, whatever the width.
    const engine::Vec2 left = design_.at(270.186523f, 577.891785f);
    const engine::Vec2 right = design_.at(518.778198f, 577.891785f);
    scissors_placed_1->set_position(left.x - 10, left.y);
    scissors_placed_2->set_position(right.x + 10, right.y);
    if (on_opened) on_opened();
}

engine::Sprite* Incision::tool(int k) const {
    engine::Sprite* const tools[] = {spirit_tool, cutter_tool, scissors_tool_1, scissors_tool_2};
    return k >= 1 && k <= 4 ? tools[k - 1] : nullptr;
}

void Incision::home(int k) {
    tool(k)->set_position(design_.at(kHomes[k - 1].x, kHomes[k - 1].y));
}

void Incision::ParticalCleanStars() {
    clean_stars = completion_stars(screen_, design_.width_ratio, design_.height_ratio);
}

void Incision::arm(void (Incision::*timer)(float), float delay) {
    screen_->schedule_once(
        engine::TimerKey::of(timer), [this, timer](float dt) { (this->*timer)(dt); }, delay);
}

}  // namespace framework
