#include "screens/treatment/Level_Screen_3.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/treatment_tools.h"

using framework::at;
using framework::kCentre;
using framework::kHidden;
using framework::kPulse;

namespace {

using S = Level_Screen_3;

const framework::SpriteRow<S> kLayout[] = {
    {&S::background, "background", "stomuch_section_part_03_bg.png", 0, 0, 0, kCentre},
    {&S::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
    {&S::endoscope_tool, "endoscope_tool", "Endoscopy_tool.png", 110, 65, 5, kPulse},
    {&S::endoscope_held, "endoscope_held", "Endoscopy.png", 110, 65, 5, kHidden},
    {&S::tool_02_tray, "tool_02_tray", "tool_02_tool.png", 384, 60, 5},
    {&S::tool_02_held, "tool_02_held", "tool_02.png", 384, 60, 5, kHidden},
    // The cleaning tool's working point: only its box is used, so it lies
    // behind the background.
    {&S::tool_02_tip, "tool_02_tip", "coin.png", 2000, 2000, -1, framework::kVisible, 0.5f},
    {&S::coin_tool, "coin_tool", "3333.png", 650, 75, 5},
    // The coin lies under the dirt and shows as the dirt goes.
    {&S::coin, "coin", "coin.png", 563, 787, 4},
    {&S::dirt_patch, "dirt_patch", "dirty_part.png", 492, 575, 6},
};

// The fifteen dirty parts, created after the patch, part 1 first.
struct DirtyPart {
    engine::Sprite* S::*sprite;
    int S::*cleaned;
    float x, y;
};
constexpr DirtyPart kDirtyParts[] = {
    {&S::dirty_part_1, &S::dirty_part_cleaned_1, 345, 825},
    {&S::dirty_part_2, &S::dirty_part_cleaned_2, 497, 856},
    {&S::dirty_part_3, &S::dirty_part_cleaned_3, 426, 733},
    {&S::dirty_part_4, &S::dirty_part_cleaned_4, 610, 772},
    {&S::dirty_part_5, &S::dirty_part_cleaned_5, 624, 656},
    {&S::dirty_part_6, &S::dirty_part_cleaned_6, 509, 675},
    {&S::dirty_part_7, &S::dirty_part_cleaned_7, 415, 587},
    {&S::dirty_part_8, &S::dirty_part_cleaned_8, 501, 500},
    {&S::dirty_part_9, &S::dirty_part_cleaned_9, 522, 570},
    {&S::dirty_part_10, &S::dirty_part_cleaned_10, 505, 311},
    {&S::dirty_part_11, &S::dirty_part_cleaned_11, 431, 360},
    {&S::dirty_part_12, &S::dirty_part_cleaned_12, 338, 405},
    {&S::dirty_part_13, &S::dirty_part_cleaned_13, 353, 300},
    {&S::dirty_part_14, &S::dirty_part_cleaned_14, 260, 312},
    {&S::dirty_part_15, &S::dirty_part_cleaned_15, 631, 560},
};

// The tool each step picks from the tray, step 1 first.
constexpr engine::Sprite* S::*kTools[] = {&S::endoscope_tool, &S::tool_02_tray, &S::coin_tool};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_3::scene() {
    return framework::scene_of<Level_Screen_3>("Level_Screen_3");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_3", &Level_Screen_3::scene);
}

Level_Screen_3::~Level_Screen_3() { framework::stop_looping(mask_sound_id, mask_sound_playing); }

bool Level_Screen_3::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, kLayout);
    for (int n = 1; const DirtyPart& part : kDirtyParts) {
        this->*part.sprite = framework::add_sprite(*this, framework::numbered("dirty_part_%d", n).c_str(),
                                                   framework::numbered("dirty_part_%02d.png", n).c_str(), part.x, part.y, 5, 0.9f);
        ++n;
    }
    laser_effect = framework::add_effect(*this, "laser_effect", "lesar.plist", 2000, 2000, 100,
                                         true);
    smoke_effect = framework::add_effect(*this, "smoke_effect", "Smoke_2.plist", 2000, 2000, 6,
                                         true);

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen_3::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    for (int k = 1; engine::Sprite* S::*tool : kTools) {
        engine::Sprite* sprite = this->*tool;
        if (step == k && framework::contains(sprite, touch_point)) {
            sound_method();
            // The hint pulse stops at whatever size it had reached.
            sprite->stop_all_actions();
            reorder_child(sprite, 10);
            held_tool = k;
        }
        ++k;
    }
    return true;
}

void Level_Screen_3::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (held_tool == 1) {
        switch (framework::move_endoscope(*this, dirt_patch)) {
            case framework::LaserPass::cleared:
                ParticalCleanStars();
                framework::start_hint_pulse(*this, tool_02_tray);
                break;
            case framework::LaserPass::finished:
                // One pass more after the reward opens the cleaning.
                step = 2;
                break;
            default:
                break;
        }
    }
    if (held_tool == 2) {
        framework::follow_with_held(*this, tool_02_tray, tool_02_held, 0, -250);
        tool_02_tip->set_position(framework::offset_from_touch(*this, 0, 200));
        smoke_effect->set_position(framework::offset_from_touch(*this, 100, 200));
        smoke_effect->set_visible(true);
        // A cleaned part keeps its place and, shrunk to a point, is still
        // wiped again whenever the probe covers that point.
        for (const DirtyPart& part : kDirtyParts) {
            engine::Sprite* sprite = this->*part.sprite;
            if (!framework::meets(tool_02_tip, sprite)) continue;
            framework::play_sound("towel touch.mp3");
            sprite->run_action(engine::scale_to(0.5, 0));
            this->*part.cleaned = 1;
            loop();
        }
    }
    if (held_tool == 3) {
        coin_tool->set_position(touch_point);
        if (framework::meets(coin_tool, coin)) {
            framework::play_sound("towel touch.mp3");
            // The grabber closes on the coin where it lies.
            coin_tool->set_position(at(*this, 607, 697));
            coin_move();
        }
    }
}

void Level_Screen_3::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    if (held_tool == 1) framework::drop_endoscope(*this);
    if (held_tool == 2) {
        // The probe stays where it was: it is behind the background anyway.
        framework::put_back_held(*this, tool_02_tray, tool_02_held);
        framework::park(*this, smoke_effect);
        held_tool = 0;
    }
    if (held_tool == 3) {
        // The grabber is the one tool dragged itself: it jumps home.
        coin_tool->set_position(at(*this, 650, 75));
        held_tool = 0;
    }
}

void Level_Screen_3::on_key_released(int key) {
    // Back leads to the examination, not to the incision before this screen.
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_3::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v, {{"step", &S::step}, {"held_tool", &S::held_tool}});
    for (int n = 1; const DirtyPart& part : kDirtyParts) {
        v(framework::numbered("dirty_part_cleaned_%d", n), this->*part.cleaned);
        ++n;
    }
    framework::visit_int_members(*this, v, {{"mask_sound_playing", &S::mask_sound_playing}});
}

void Level_Screen_3::loop() {
    bool all_cleaned = std::all_of(std::begin(kDirtyParts), std::end(kDirtyParts),
                                   [this](const DirtyPart& part) { return this->*part.cleaned == 1; });
    if (!all_cleaned) return;
    // Nothing guards the completion: every part the probe meets after the set
    // is full completes it again, with more stars and another pulse.
    framework::pause_input(this);
    framework::put_back_held(*this, tool_02_tray, tool_02_held);
    framework::park(*this, smoke_effect);
    step = 3;
    ParticalCleanStars();
    framework::start_hint_pulse(*this, coin_tool);
    // held_tool stays 2: the touch up of this drag falls in the pause.
    schedule_once(&Level_Screen_3::resume_touch, 2.0f);
}

void Level_Screen_3::coin_move() {
    // Input stays off: the screen is over.
    framework::pause_input(this);
    coin->run_action(engine::move_to(2, at(*this, 863, 787)));
    coin_tool->run_action(engine::move_to(2, at(*this, 907, 697)));
    schedule_once(&Level_Screen_3::next_screen, 2.5f);
}

void Level_Screen_3::resume_touch(float) { framework::resume_input(this); }

void Level_Screen_3::next_screen(float) {
    ParticalCleanStars();
    framework::go_forward(this);
}

void Level_Screen_3::sound_method() { framework::button_sound(); }

void Level_Screen_3::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}

void Level_Screen_3::back_method() {}
