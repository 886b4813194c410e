#include "screens/treatment/Level_Screen_43.h"

#include <algorithm>

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/targets.h"

namespace {

using framework::kCentre;
using framework::kHidden;
using framework::kPulse;
using framework::kTransparent;
using framework::kVisible;

// Probes and held pictures wait off screen; probes and hit boxes lie under the
// background, so only their boxes are ever used.
constexpr float kOff = 2000;

// Where the tray tools live, step by step: tool k is picked in step k, is
// `held_tool` k and comes back home when it is let go.
constexpr engine::Vec2 kWaterHome{110, 65}, kTool2Home{243.23f, 39.78f}, kLaserHome{368, 70},
    kTweezerHome{509.79f, 80.71f};

// Where each working point and held picture sits from the finger.
constexpr engine::Vec2 kWaterHeld{190, -340}, kWaterTip{-60, 110};
constexpr engine::Vec2 kTool2Tip{0, 100};
constexpr engine::Vec2 kLaserHeld{130, -230}, kLaserTip{-140, 125}, kLaserLight{-120, 135};
constexpr engine::Vec2 kTweezerTip{0, 110};

// What a target slot holds once its target is done, step by step.
constexpr int kBurnt = 1, kCaught = 4, kCreamed = 2;

// The five dirt spots rubbed off by `tool_2`, 5 fainter a counted move.
constexpr engine::Vec2 kDirtAt[] = {
    {291.15f, 806.52f}, {423.93f, 619.82f}, {287.16f, 681.72f},
    {143.39f, 720.66f}, {155.38f, 850.44f},
};
constexpr int kRubAmount = 5;

// The six pimples; the laser aims at the hidden copy under each.
constexpr engine::Vec2 kPimpleAt[] = {
    {413.95f, 784.55f}, {414.95f, 495.03f}, {132.41f, 931.31f},
    {87.49f, 407.17f},  {366.03f, 959.27f}, {309.12f, 299.35f},
};

// The seven cuts: the cream aims at the hidden copy under each cut, and its
// spot flashes over the cut.
constexpr engine::Vec2 kCutAt[] = {
    {428.93f, 355.26f}, {151.38f, 293.36f}, {55.54f, 829.48f},  {359.04f, 863.42f},
    {527.76f, 778.56f}, {41.56f, 513.00f},  {384.00f, 571.90f},
};

// The four bacteria drift from their first point to the second and back for
// as long as they are free; each is its own target, wherever it has got to.
constexpr engine::Vec2 kBacteriaFirst[] = {
    {133.41f, 784.55f}, {103.46f, 474.06f}, {341.07f, 628.81f}, {356.05f, 848.45f}};
constexpr engine::Vec2 kBacteriaSecond[] = {
    {133.41f, 484.55f}, {453.46f, 474.06f}, {141.07f, 728.81f}, {206.05f, 548.45f}};
constexpr float kBacteriaSeconds[] = {5, 4.5f, 6, 5.5f};  // one way

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_43::scene() {
    return framework::scene_of(new Level_Screen_43(), "Level_Screen_43");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_43", &Level_Screen_43::scene);
}

Level_Screen_43::~Level_Screen_43() {
    framework::stop_looping(mask_sound_id, mask_sound_playing);
}

bool Level_Screen_43::init() {
    if (!Layer::init()) return false;
    design = framework::begin_level_screen(this);
    step = 1;
    held_tool = 0;

    const framework::LayoutRow layout[] = {
        {&background, "background", "ear_bg.png", 0, 0, 0, kCentre},
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
        {&water_tool, "water_tool", "l4_tool_01.png", kWaterHome.x, kWaterHome.y, 5, kPulse},
        {&water_held, "water_held", "EarView_useWatertool.png", 110, 65, 5, kHidden},
        {&water_tip, "water_tip", "coin.png", kOff, kOff, -1, kVisible, 0.3f},
        // The water's hit box lies where the water shows.
        {&water_target, "water_target", "EarView_water_1.png", 226.26f, 551.93f, -1, kVisible,
         0.5f},
        {&tool_2, "tool_2", "l4_tool_2.png", kTool2Home.x, kTool2Home.y, 5},
        {&tool_2_tip, "tool_2_tip", "bump.png", 2500, 2500, -1},
        {&laser_tool, "laser_tool", "l4_tool_03.png", kLaserHome.x, kLaserHome.y, 5},
        {&laser_held, "laser_held", "EarView_laser.png", kOff, kOff, 5, kHidden},
        {&laser_tip, "laser_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
        {&laser_light, "laser_light", "EarView_laserlight2.png", kOff, kOff, 6, kHidden},
        {&tweezer_tool, "tweezer_tool", "tweezer_tool.png", kTweezerHome.x, kTweezerHome.y, 5},
        {&tweezer_tip, "tweezer_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
        {&cream_tube, "cream_tube", "cream.png", framework::kCreamTubeHome.x,
         framework::kCreamTubeHome.y, 5},
        {&cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
        {&ear_water, "ear_water", "EarView_water_1.png", 226.26f, 551.93f, 5},
    };
    framework::build_layout(*this, design, layout);
    // Family by family, so every cream spot draws above every cut.
    framework::add_family(*this, design, dirt, kDirtAt, "dirt_%d", "l4_tool2_dirty_%d.png", 5);
    framework::add_family(*this, design, pimple, kPimpleAt, "pimple_%d",
                          "EarView_pimple-copy-3.png", 5);
    framework::add_family(*this, design, pimple_target, kPimpleAt, "pimple_target_%d",
                          "EarView_pimple-copy-3.png", -1);
    framework::add_family(*this, design, wound, kCutAt, "wound_%d", "lower-cut.png", 5);
    framework::add_family(*this, design, wound_target, kCutAt, "wound_target_%d", "lower-cut.png",
                          -1);
    framework::add_family(*this, design, cream_spot, kCutAt, "cream_spot_%d", "cream_part_2.png", 5,
                          kTransparent);
    framework::add_family(*this, design, bacteria, kBacteriaFirst, "bacteria_%d", "becteria_%d.png",
                          5);
    for (std::size_t i = 0; i < bacteria.size(); ++i) {
        const float seconds = kBacteriaSeconds[i];
        bacteria[i]->run_action(engine::repeat_forever(engine::sequence(
            {engine::move_to(seconds, design.at(kBacteriaSecond[i].x, kBacteriaSecond[i].y)),
             engine::move_to(seconds, design.at(kBacteriaFirst[i].x, kBacteriaFirst[i].y))})));
    }

    framework::listen_for_touches(this);
    return true;
}

std::vector<framework::TrayStep> Level_Screen_43::steps() const {
    return {
        {water_tool, water_tip, {water_target}},
        {tool_2, tool_2_tip, {dirt.begin(), dirt.end()}},
        {laser_tool, laser_tip, {pimple_target.begin(), pimple_target.end()}},
        {tweezer_tool, tweezer_tip, {bacteria.begin(), bacteria.end()}},
        {cream_tube, cream_tip, {wound_target.begin(), wound_target.end()}},
    };
}

engine::OpenTask Level_Screen_43::open_task() const {
    return framework::tray_task(*this, steps(), step);
}

bool Level_Screen_43::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::pick_tray_tool(*this, steps(), step, touch_point, held_tool);
    return true;
}

void Level_Screen_43::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    switch (held_tool) {
        case 1:
            // The tray picture stays home; the long water tool is what the hand holds.
            framework::follow_with_held(*this, design, water_tool, water_held, touch_point,
                                        kWaterHeld);
            water_tip->set_position(design.offset(touch_point, kWaterTip.x, kWaterTip.y));
            if (framework::meets(water_tip, water_target)) {
                framework::play_sound("MakeUp_Items.mp3");
                tool_1_pause();
            }
            break;
        case 2: {
            tool_2->set_position(touch_point);
            tool_2_tip->set_position(design.offset(touch_point, kTool2Tip.x, kTool2Tip.y));
            // A spot rubbed clean keeps its box and still comes first where
            // the tip also meets a later one.
            const int k = framework::first_met(tool_2_tip, dirt);
            if (k == 0) break;
            // The rubbing sound runs from the first spot touched until the finger lifts.
            framework::start_looping(mask_sound_id, mask_sound_playing, "Mask.mp3");
            if (framework::fade_pass(dirt[k - 1], kRubAmount) == framework::LaserPass::cleared) {
                dirt_cleaned[k - 1] = 1;
                dirty_loop();
            }
            break;
        }
        case 3: {
            framework::follow_with_held(*this, design, laser_tool, laser_held, touch_point,
                                        kLaserHeld);
            laser_tip->set_position(design.offset(touch_point, kLaserTip.x, kLaserTip.y));
            laser_light->set_position(design.offset(touch_point, kLaserLight.x, kLaserLight.y));
            const int k = framework::first_met(laser_tip, pimple_target);
            // The beam shows only while the laser point is on a pimple.
            if (k == 0) {
                laser_light->set_visible(false);
                break;
            }
            // A burnt pimple still counts until pimple_out takes its target away:
            // each move over it burns it again.
            framework::play_sound("Pimple Burst.mp3");
            laser_light->set_visible(true);
            pimple[k - 1]->run_action(engine::fade_out(1));
            target_state[k - 1] = kBurnt;
            schedule_once(&Level_Screen_43::loop, 1.0f);
            schedule_once(&Level_Screen_43::pimple_out, 2.0f);
            break;
        }
        case 4: {
            tweezer_tool->set_position(touch_point);
            tweezer_tip->set_position(design.offset(touch_point, kTweezerTip.x, kTweezerTip.y));
            const int k = framework::first_met(tweezer_tip, bacteria);
            if (k == 0) break;
            framework::play_sound("Twizzer.mp3");
            // Caught where it is: its drift ends and it leaves the ear.
            bacteria[k - 1]->stop_all_actions();
            design.park(bacteria[k - 1], 2050, 2000);
            target_state[k - 1] = kCaught;
            dust_m();
            break;
        }
        case 5: {
            framework::carry_cream_tube(design, cream_tube, cream_tip, touch_point);
            const int k = framework::first_met(cream_tip, wound_target);
            if (k == 0) break;
            framework::play_sound("Pimple Burst.mp3");
            // A creamed cut cannot be hit again.
            design.park(wound_target[k - 1], 3000, 3000);
            wound[k - 1]->run_action(engine::fade_out(3));
            cream_spot[k - 1]->run_action(
                engine::sequence({engine::fade_in(1), engine::fade_out(1)}));
            target_state[k - 1] = kCreamed;
            tube();
            schedule_once(&Level_Screen_43::loop2, 1.0f);
            break;
        }
        default:
            break;
    }
}

void Level_Screen_43::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    switch (held_tool) {
        case 1:
            framework::put_back_held(design, water_tool, water_held);
            design.park(water_tip);
            break;
        case 2:
            design.park(tool_2_tip, 2500, 2500);
            tool_2->set_position(design.at(kTool2Home.x, kTool2Home.y));
            framework::stop_looping(mask_sound_id, mask_sound_playing);
            break;
        case 3:
            // The laser point stays where it was: it is behind the background.
            framework::put_back_held(design, laser_tool, laser_held);
            design.park(laser_light);
            break;
        case 4:
            tweezer_tool->run_action(engine::ease_sine_in(
                engine::move_to(0.3, design.at(kTweezerHome.x, kTweezerHome.y))));
            design.park(tweezer_tip);
            break;
        case 5:
            framework::put_cream_tube_home(design, cream_tube, cream_tip);
            break;
        default:
            break;
    }
    held_tool = 0;
}

void Level_Screen_43::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_43::visit_ints(const IntVisitor& visit) const {
    framework::visit_int_fields(visit, {{"step", &step}, {"held_tool", &held_tool}});
    for (std::size_t i = 0; i < target_state.size(); ++i) {
        framework::visit_numbered_int(visit, "target_state_%d", static_cast<int>(i) + 1,
                                      target_state[i]);
    }
    for (std::size_t i = 0; i < dirt_cleaned.size(); ++i) {
        framework::visit_numbered_int(visit, "dirt_cleaned_%d", static_cast<int>(i) + 1,
                                      dirt_cleaned[i]);
    }
    framework::visit_int_fields(visit, {{"mask_sound_playing", &mask_sound_playing}});
}

void Level_Screen_43::tool_1_pause() {
    framework::pause_input(this);
    ear_water->run_action(engine::repeat_forever(
        engine::frame_animation(framework::numbered_frames("EarView_water_%d.png", 1, 3), 0.7, 2)));
    schedule_once(&Level_Screen_43::tool_1_resume, 2.0f);
}

void Level_Screen_43::tool_1_resume(float) {
    design.park(water_target);
    design.park(ear_water);
    ear_water->stop_all_actions();
    step = 2;
    // The lift of this drag fell in the pause: the hand is freed here.
    held_tool = 0;
    framework::put_back_held(design, water_tool, water_held);
    design.park(water_tip);
    // Washing earns no stars: the rubbing tool simply starts to pulse.
    framework::start_hint_pulse(design, tool_2);
    framework::resume_input(this);
}

void Level_Screen_43::dirty_loop() {
    if (!std::all_of(dirt_cleaned.begin(), dirt_cleaned.end(), [](int d) { return d == 1; })) {
        return;
    }
    // `tool_2` stays in the hand, and rubbing on, until the finger lifts.
    ParticalCleanStars();
    framework::start_hint_pulse(design, laser_tool);
    step = 3;
}

void Level_Screen_43::loop(float) {
    // Armed by every burn but run once per arming that found it idle: a
    // pimple burnt later arms it again.
    if (!slots_hold(6, kBurnt)) return;
    framework::pause_input(this);
    framework::put_back_held(design, laser_tool, laser_held);
    design.park(laser_light);
    step = 4;
    ParticalCleanStars();
    framework::start_hint_pulse(design, tweezer_tool);
    // held_tool stays 3 through the pause: a lift meanwhile is never delivered.
    schedule_once(&Level_Screen_43::resume_touch, 2.0f);
}

void Level_Screen_43::pimple_out(float) {
    for (std::size_t i = 0; i < pimple_target.size(); ++i) {
        if (target_state[i] == kBurnt) design.park(pimple_target[i], 2500, 2500);
    }
}

void Level_Screen_43::resume_touch(float) {
    framework::resume_input(this);
    step = 4;
    held_tool = 0;
}

void Level_Screen_43::dust_m() {
    // Earlier puffs stay in the ear but are no longer the one the member keeps.
    if (dust_effect) dust_effect->set_name("");
    dust_effect = framework::add_effect(*this, design, "dust_effect", "dust.plist", 0, 0, 100);
    dust_effect->set_position(tweezer_tip->position());
    if (!slots_hold(4, kCaught)) return;
    step = 5;
    held_tool = 0;
    tweezer_tool->run_action(
        engine::ease_sine_in(engine::move_to(0.3, design.at(kTweezerHome.x, kTweezerHome.y))));
    design.park(tweezer_tip);
    ParticalCleanStars();
    framework::start_hint_pulse(design, cream_tube);
}

void Level_Screen_43::tube() {
    framework::pause_input(this);
    framework::tip_cream_tube(design, cream_tube, cream_tip, touch_point);
    // The touch up of this drag falls in the pause and is lost: the hand is
    // freed here instead, so the tube must be picked again for the next cut.
    held_tool = 0;
    schedule_once(&Level_Screen_43::tube_resume, 1.0f);
}

void Level_Screen_43::tube_resume(float) {
    framework::resume_input(this);
    framework::return_cream_tube(design, cream_tube, cream_tip);
}

void Level_Screen_43::loop2(float) {
    // Due with the tube's return of the same cut; that one was armed first and
    // has run already, so input is back when this pauses it for good.
    if (!slots_hold(7, kCreamed)) return;
    // Input stays off: the screen is over.
    framework::pause_input(this);
    framework::put_cream_tube_home(design, cream_tube, cream_tip);
    ParticalCleanStars();
    schedule_once(&Level_Screen_43::next_screen, 3.0f);
}

void Level_Screen_43::next_screen(float) {
    framework::go_forward(this);
}

void Level_Screen_43::ParticalCleanStars() {
    // The ear's stars burst lower than on the other screens.
    clean_stars =
        framework::completion_stars(this, design.width_ratio, design.height_ratio, 384, 512);
}

bool Level_Screen_43::slots_hold(int count, int value) const {
    return std::all_of(target_state.begin(), target_state.begin() + count,
                       [&](int slot) { return slot == value; });
}
