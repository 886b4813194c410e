#include "screens/treatment/Level_Screen_3.h"

#include <algorithm>

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kHidden;
using framework::kPulse;
using framework::kVisible;

namespace {

// The fifteen dirty parts, created after the patch, part 1 first.
constexpr engine::Vec2 kDirtyParts[] = {
    {345, 825}, {497, 856}, {426, 733}, {610, 772}, {624, 656}, {509, 675}, {415, 587}, {501, 500},
    {522, 570}, {505, 311}, {431, 360}, {338, 405}, {353, 300}, {260, 312}, {631, 560},
};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_3::scene() {
    return framework::scene_of(new Level_Screen_3(), "Level_Screen_3");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_3", &Level_Screen_3::scene);
}

bool Level_Screen_3::init() {
    if (!Layer::init()) return false;
    design = framework::begin_level_screen(this);
    step = 1;
    held_tool = 0;

    const framework::LayoutRow layout[] = {
        {&background, "background", "stomuch_section_part_03_bg.png", 0, 0, 0, kCentre},
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
        {&endoscope.tool, "endoscope_tool", "Endoscopy_tool.png", 110, 65, 5, kPulse},
        {&endoscope.held, "endoscope_held", "Endoscopy.png", 110, 65, 5, kHidden},
        {&tool_02_tray, "tool_02_tray", "tool_02_tool.png", 384, 60, 5},
        {&tool_02_held, "tool_02_held", "tool_02.png", 384, 60, 5, kHidden},
        // The cleaning tool's working point: only its box is used, so it lies
        // behind the background.
        {&tool_02_tip, "tool_02_tip", "coin.png", 2000, 2000, -1, kVisible, 0.5f},
        {&coin_tool, "coin_tool", "3333.png", 650, 75, 5},
        // The coin lies under the dirt and shows as the dirt goes.
        {&coin, "coin", "coin.png", 563, 787, 4},
        {&dirt_patch, "dirt_patch", "dirty_part.png", 492, 575, 6},
    };
    framework::build_layout(*this, design, layout);
    framework::add_family(*this, design, dirty_part, kDirtyParts, "dirty_part_%d",
                          "dirty_part_%02d.png", 5, kVisible, 0.9f);
    endoscope.laser =
        framework::add_effect(*this, design, "laser_effect", "lesar.plist", 2000, 2000, 100, true);
    smoke_effect =
        framework::add_effect(*this, design, "smoke_effect", "Smoke_2.plist", 2000, 2000, 6, true);

    framework::listen_for_touches(this);
    return true;
}

std::vector<framework::TrayStep> Level_Screen_3::steps() const {
    return {
        {endoscope.tool, endoscope.laser, {dirt_patch}},
        {tool_02_tray, tool_02_tip, {dirty_part.begin(), dirty_part.end()}},
        // The grabber is carried itself.
        {coin_tool, nullptr, {coin}},
    };
}

engine::OpenTask Level_Screen_3::open_task() const {
    return framework::tray_task(*this, steps(), step);
}

bool Level_Screen_3::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::pick_tray_tool(*this, steps(), step, touch_point, held_tool);
    return true;
}

void Level_Screen_3::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    if (held_tool == 1) {
        switch (endoscope.move(*this, design, touch_point, dirt_patch)) {
            case framework::LaserPass::cleared:
                ParticalCleanStars();
                framework::start_hint_pulse(design, tool_02_tray);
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
        framework::follow_with_held(*this, design, tool_02_tray, tool_02_held, touch_point,
                                    {0, -250});
        tool_02_tip->set_position(design.offset(touch_point, 0, 200));
        smoke_effect->set_position(design.offset(touch_point, 100, 200));
        smoke_effect->set_visible(true);
        // A cleaned part keeps its place and, shrunk to a point, is still
        // wiped again whenever the probe covers that point.
        for (std::size_t i = 0; i < dirty_part.size(); ++i) {
            if (!framework::meets(tool_02_tip, dirty_part[i])) continue;
            framework::play_sound("towel touch.mp3");
            dirty_part[i]->run_action(engine::scale_to(0.5, 0));
            dirty_part_cleaned[i] = 1;
            loop();
        }
    }
    if (held_tool == 3) {
        coin_tool->set_position(touch_point);
        if (framework::meets(coin_tool, coin)) {
            framework::play_sound("towel touch.mp3");
            // The grabber closes on the coin where it lies.
            coin_tool->set_position(design.at(607, 697));
            coin_move();
        }
    }
}

void Level_Screen_3::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    if (held_tool == 1) {
        endoscope.put_back(design);
        held_tool = 0;
    }
    if (held_tool == 2) {
        // The probe stays where it was: it is behind the background anyway.
        framework::put_back_held(design, tool_02_tray, tool_02_held);
        design.park(smoke_effect);
        held_tool = 0;
    }
    if (held_tool == 3) {
        // The grabber is the one tool dragged itself: it jumps home.
        coin_tool->set_position(design.at(650, 75));
        held_tool = 0;
    }
}

void Level_Screen_3::on_key_released(int key) {
    // Back leads to the examination, not to the incision before this screen.
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_3::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &step}, {"held_tool", &held_tool}});
    for (std::size_t i = 0; i < dirty_part_cleaned.size(); ++i) {
        framework::visit_numbered_int(v, "dirty_part_cleaned_%d", static_cast<int>(i) + 1,
                                      dirty_part_cleaned[i]);
    }
    framework::visit_int_fields(v, {{"mask_sound_playing", &endoscope.mask_sound_playing}});
}

void Level_Screen_3::loop() {
    const auto cleaned = [](int part) { return part == 1; };
    if (!std::all_of(dirty_part_cleaned.begin(), dirty_part_cleaned.end(), cleaned)) return;
    // Nothing guards the completion: every part the probe meets after the set
    // is full completes it again, with more stars and another pulse.
    framework::pause_input(this);
    framework::put_back_held(design, tool_02_tray, tool_02_held);
    design.park(smoke_effect);
    step = 3;
    ParticalCleanStars();
    framework::start_hint_pulse(design, coin_tool);
    // held_tool stays 2: the touch up of this drag falls in the pause.
    schedule_once(&Level_Screen_3::resume_touch, 2.0f);
}

void Level_Screen_3::coin_move() {
    // Input stays off: the screen is over.
    framework::pause_input(this);
    coin->run_action(engine::move_to(2, design.at(863, 787)));
    coin_tool->run_action(engine::move_to(2, design.at(907, 697)));
    schedule_once(&Level_Screen_3::next_screen, 2.5f);
}

void Level_Screen_3::resume_touch(float) {
    framework::resume_input(this);
}

void Level_Screen_3::next_screen(float) {
    ParticalCleanStars();
    framework::go_forward(this);
}

void Level_Screen_3::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, design.width_ratio, design.height_ratio);
}
