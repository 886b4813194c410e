#include "screens/treatment/Level_Screen_33.h"

#include <algorithm>

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

using framework::kCentre;
using framework::kCreamTubeHome;
using framework::kHidden;
using framework::kPulse;
using framework::kTransparent;
using framework::kVisible;

namespace {

// Where the off-screen things wait: probes, held pictures and the laser point;
// the laser targets of burst bumps; the covers of creamed bumps.
constexpr float kOff = 2000;
constexpr float kBurstOff = 2500;
constexpr float kCreamedOff = 3000;

// The ten bumps, bump 1 first.
constexpr engine::Vec2 kBumpAt[Level_Screen_33::kBumps] = {
    {267, 886}, {176, 791}, {264, 730}, {129, 672}, {183, 524},
    {299, 593}, {283, 374}, {110, 408}, {222, 237}, {82, 247},
};

// How far a bump is: it starts untreated (0).
constexpr int kBurst = 1;
constexpr int kCreamed = 2;

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_33::scene() {
    return framework::scene_of(new Level_Screen_33(), "Level_Screen_33");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_33", &Level_Screen_33::scene);
}

bool Level_Screen_33::init() {
    if (!Layer::init()) return false;
    design = framework::begin_level_screen(this);
    step = 1;
    held_tool = 0;

    const framework::LayoutRow layout[] = {
        {&background, "background", "Layer-4.png", 0, 0, 0, kCentre},
        // The healthy lung waits unseen over the sick one until the last cream.
        {&lung_ok, "lung_ok", "lung-ok.png", 0, 0, 0, kCentre | kTransparent},
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
        {&endoscope.tool, "endoscope_tool", "Endoscopy_tool.png", 110, 65, 5, kPulse},
        {&endoscope.held, "endoscope_held", "Endoscopy.png", 110, 65, 5, kHidden},
        {&laser_tool, "laser_tool", "lazer_tool.png", 368, 70, 5},
        {&laser_held, "laser_held", "lazer.png", 384, 60, 5, kHidden},
        // The two probes are only boxes: they lie behind the background.
        {&laser_tip, "laser_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
        {&laser_light, "laser_light", "lazer-light.png", kOff, kOff, 6, kHidden},
        {&cream_tube, "cream_tube", "cream.png", kCreamTubeHome.x, kCreamTubeHome.y, 5},
        {&cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
        {&dirt, "dirt", "dirt.png", 183.33f, 567.91f, 6},
    };
    framework::build_layout(*this, design, layout);
    // One family of ten after the other, so that every cream spot draws above
    // every bump of the same z.
    framework::add_family(*this, design, bump_back, kBumpAt, "bump_back_%d", "bump-back.png", 5);
    // The laser aims at a copy of the cover behind the background, which can
    // be taken away once its bump is burst while the cover itself stays.
    framework::add_family(*this, design, bump_target, kBumpAt, "bump_target_%d", "bump-back.png",
                          -1);
    framework::add_family(*this, design, bump, kBumpAt, "bump_%d", "bump.png", 4);
    framework::add_family(*this, design, cream_spot, kBumpAt, "cream_spot_%d", "cream_part_2.png",
                          4, kTransparent);
    // The dots mark the bumps still to be treated: hidden until the dirt is gone.
    framework::add_family(*this, design, red_dot, kBumpAt, "red_dot_%d", "red-dot.png", 6,
                          kHidden | kPulse);
    endoscope.laser =
        framework::add_effect(*this, design, "laser_effect", "lesar.plist", kOff, kOff, 100, true);

    framework::listen_for_touches(this);
    return true;
}

std::vector<framework::TrayStep> Level_Screen_33::steps() const {
    return {
        {endoscope.tool, endoscope.laser, {dirt}},
        {laser_tool, laser_tip, {bump_target.begin(), bump_target.end()}},
        {cream_tube, cream_tip, {bump_back.begin(), bump_back.end()}},
    };
}

engine::OpenTask Level_Screen_33::open_task() const {
    return framework::tray_task(*this, steps(), step);
}

bool Level_Screen_33::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::pick_tray_tool(*this, steps(), step, touch_point, held_tool);
    return true;
}

void Level_Screen_33::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);

    if (held_tool == 1) {
        switch (endoscope.move(*this, design, touch_point, dirt)) {
            case framework::LaserPass::cleared:
                ParticalCleanStars();
                framework::start_hint_pulse(design, laser_tool);
                // The red dots show the bumps once the dirt is gone.
                for (engine::Sprite* dot : red_dot) dot->set_visible(true);
                break;
            case framework::LaserPass::finished:
                // One pass more after the reward opens the laser.
                step = 2;
                break;
            default:
                break;
        }
    }

    if (held_tool == 2) {
        framework::follow_with_held(*this, design, laser_tool, laser_held, touch_point,
                                    {130, -230});
        laser_tip->set_position(design.offset(touch_point, -160, 200));
        laser_light->set_position(design.offset(touch_point, -140, 210));
        bool on_bump = false;
        // A burst bump stays a target until pimple_out takes it away: meanwhile
        // every touch bursts it again, sound and fade and all.
        for (int i = 0; i < kBumps; ++i) {
            if (!framework::meets(laser_tip, bump_target[i])) continue;
            framework::play_sound("Pimple Burst.mp3");
            bump_back[i]->run_action(engine::fade_out(1));
            red_dot[i]->set_visible(false);
            bump_state[i] = kBurst;
            schedule_once(&Level_Screen_33::loop, 1.0f);
            schedule_once(&Level_Screen_33::pimple_out, 2.0f);
            on_bump = true;
        }
        // The light glows at the tip only while it is on a bump.
        laser_light->set_visible(on_bump);
    }

    if (held_tool == 3) {
        framework::carry_cream_tube(design, cream_tube, cream_tip, touch_point);
        // Every bump the tip meets in this move is creamed, even after tube()
        // has let go of the tube: two bumps at once tip it twice.
        for (int i = 0; i < kBumps; ++i) {
            if (!framework::meets(cream_tip, bump_back[i])) continue;
            framework::play_sound("Pimple Burst.mp3");
            design.park(bump_back[i], kCreamedOff, kCreamedOff);
            bump[i]->run_action(engine::fade_out(3));
            cream_spot[i]->run_action(engine::sequence({engine::fade_in(1), engine::fade_out(1)}));
            red_dot[i]->set_visible(false);
            bump_state[i] = kCreamed;
            // tube() arms tube_resume before loop2 is armed here, so after the
            // last bump, when both fall due in one frame, the tube is home and
            // input back before loop2 pauses it for good.
            tube();
            schedule_once(&Level_Screen_33::loop2, 1.0f);
        }
    }
}

void Level_Screen_33::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    if (held_tool == 1) {
        endoscope.put_back(design);
        held_tool = 0;
    }
    if (held_tool == 2) {
        // Its tip stays where it was: it lies behind the background anyway.
        framework::put_back_held(design, laser_tool, laser_held);
        design.park(laser_light);
        held_tool = 0;
    }
    if (held_tool == 3) {
        framework::put_cream_tube_home(design, cream_tube, cream_tip);
        held_tool = 0;
    }
}

void Level_Screen_33::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_33::visit_ints(const IntVisitor& v) const {
    framework::visit_int_fields(v, {{"step", &step}, {"held_tool", &held_tool}});
    for (int i = 0; i < kBumps; ++i) {
        framework::visit_numbered_int(v, "bump_state_%d", i + 1, bump_state[i]);
    }
    framework::visit_int_fields(v, {{"mask_sound_playing", &endoscope.mask_sound_playing}});
}

void Level_Screen_33::loop(float) {
    // Armed by every burst, run once for the first: a later burst arms it again.
    if (!all_bumps(kBurst)) return;
    // The laser has done its last bump: input rests for 2 s and the cream
    // opens. held_tool stays 2: the lift of this drag falls in the rest.
    framework::pause_input(this);
    framework::put_back_held(design, laser_tool, laser_held);
    design.park(laser_light);
    step = 3;
    ParticalCleanStars();
    framework::start_hint_pulse(design, cream_tube);
    schedule_once(&Level_Screen_33::resume_touch, 2.0f);
}

void Level_Screen_33::pimple_out(float) {
    for (int i = 0; i < kBumps; ++i) {
        if (bump_state[i] == kBurst) design.park(bump_target[i], kBurstOff, kBurstOff);
    }
}

void Level_Screen_33::resume_touch(float) {
    framework::resume_input(this);
    for (engine::Sprite* dot : red_dot) dot->set_visible(true);
}

void Level_Screen_33::tube() {
    framework::pause_input(this);
    framework::tip_cream_tube(design, cream_tube, cream_tip, touch_point);
    // The touch up of this drag falls in the pause and is lost: the hand is
    // freed here instead, so the tube must be picked again for the next bump.
    held_tool = 0;
    schedule_once(&Level_Screen_33::tube_resume, 1.0f);
}

void Level_Screen_33::tube_resume(float) {
    framework::resume_input(this);
    framework::return_cream_tube(design, cream_tube, cream_tip);
}

void Level_Screen_33::loop2(float) {
    if (!all_bumps(kCreamed)) return;
    // Input stays off: the screen is over.
    framework::pause_input(this);
    lung_ok->run_action(engine::fade_in(1));
    framework::put_cream_tube_home(design, cream_tube, cream_tip);
    ParticalCleanStars();
    schedule_once(&Level_Screen_33::next_screen, 3.0f);
}

void Level_Screen_33::next_screen(float) {
    framework::go_forward(this);
}

void Level_Screen_33::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, design.width_ratio, design.height_ratio);
}

bool Level_Screen_33::all_bumps(int state) const {
    return std::all_of(bump_state.begin(), bump_state.end(), [&](int s) { return s == state; });
}
