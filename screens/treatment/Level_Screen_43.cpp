#include "screens/treatment/Level_Screen_43.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/action.h"
#include "framework/cream_tube.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/targets.h"
#include "framework/treatment_tools.h"

namespace {

using L = Level_Screen_43;
using framework::kCentre;
using framework::kHidden;
using framework::kPulse;
using framework::kVisible;

// Probes and held pictures wait off screen; probes and hit boxes lie under the
// background, so only their boxes are ever used.
constexpr float kOff = 2000;

const framework::SpriteRow<L> kLayout[] = {
    {&L::background, "background", "ear_bg.png", 0, 0, 0, kCentre},
    {&L::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
    {&L::water_tool, "water_tool", "l4_tool_01.png", 110, 65, 5, kPulse},
    {&L::water_held, "water_held", "EarView_useWatertool.png", 110, 65, 5, kHidden},
    {&L::water_tip, "water_tip", "coin.png", kOff, kOff, -1, kVisible, 0.3f},
    // The water's hit box lies where the water shows.
    {&L::water_target, "water_target", "EarView_water_1.png", 226.26f, 551.93f, -1, kVisible, 0.5f},
    {&L::tool_2, "tool_2", "l4_tool_2.png", 243.23f, 39.78f, 5},
    {&L::tool_2_tip, "tool_2_tip", "bump.png", 2500, 2500, -1},
    {&L::laser_tool, "laser_tool", "l4_tool_03.png", 368, 70, 5},
    {&L::laser_held, "laser_held", "EarView_laser.png", kOff, kOff, 5, kHidden},
    {&L::laser_tip, "laser_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
    {&L::laser_light, "laser_light", "EarView_laserlight2.png", kOff, kOff, 6, kHidden},
    {&L::tweezer_tool, "tweezer_tool", "tweezer_tool.png", 509.79f, 80.71f, 5},
    {&L::tweezer_tip, "tweezer_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
    {&L::cream_tube, "cream_tube", "cream.png", framework::kCreamTubeHome.x,
     framework::kCreamTubeHome.y, 5},
    {&L::cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
    {&L::ear_water, "ear_water", "EarView_water_1.png", 226.26f, 551.93f, 5},
};

// The tray, by step: tool k is picked in step k, is `held_tool` k and comes
// back to its home when it is let go.
struct Tool {
    engine::Sprite* L::*sprite;
    engine::Vec2 home;
};
constexpr Tool kTools[] = {
    {&L::water_tool, {110, 65}},
    {&L::tool_2, {243.23f, 39.78f}},
    {&L::laser_tool, {368, 70}},
    {&L::tweezer_tool, {509.79f, 80.71f}},
    {&L::cream_tube, framework::kCreamTubeHome},
};

// Where each working point and held picture sits from the finger.
constexpr engine::Vec2 kWaterHeld{190, -340}, kWaterTip{-60, 110};
constexpr engine::Vec2 kTool2Tip{0, 100};
constexpr engine::Vec2 kLaserHeld{130, -230}, kLaserTip{-140, 125}, kLaserLight{-120, 135};
constexpr engine::Vec2 kTweezerTip{0, 110};

// The slots the pimples, the bacteria and the cuts share, index k first.
constexpr int L::*kTargetStates[] = {
    &L::target_state_1, &L::target_state_2, &L::target_state_3, &L::target_state_4,
    &L::target_state_5, &L::target_state_6, &L::target_state_7,
};
// What a slot holds once its target is done, step by step.
constexpr int kBurnt = 1, kCaught = 4, kCreamed = 2;

// The five dirt spots rubbed off by `tool_2`, 5 fainter a counted move.
struct Dirt {
    engine::Sprite* L::*spot;
    int L::*cleaned;
    engine::Vec2 at;
};
constexpr Dirt kDirt[] = {
    {&L::dirt_1, &L::dirt_cleaned_1, {291.15f, 806.52f}},
    {&L::dirt_2, &L::dirt_cleaned_2, {423.93f, 619.82f}},
    {&L::dirt_3, &L::dirt_cleaned_3, {287.16f, 681.72f}},
    {&L::dirt_4, &L::dirt_cleaned_4, {143.39f, 720.66f}},
    {&L::dirt_5, &L::dirt_cleaned_5, {155.38f, 850.44f}},
};
constexpr int kRubAmount = 5;

// The six pimples; the laser aims at the hidden copy under each.
struct Pimple {
    engine::Sprite* L::*pimple;
    engine::Sprite* L::*target;
    engine::Vec2 at;
};
constexpr Pimple kPimples[] = {
    {&L::pimple_1, &L::pimple_target_1, {413.95f, 784.55f}},
    {&L::pimple_2, &L::pimple_target_2, {414.95f, 495.03f}},
    {&L::pimple_3, &L::pimple_target_3, {132.41f, 931.31f}},
    {&L::pimple_4, &L::pimple_target_4, {87.49f, 407.17f}},
    {&L::pimple_5, &L::pimple_target_5, {366.03f, 959.27f}},
    {&L::pimple_6, &L::pimple_target_6, {309.12f, 299.35f}},
};

// The seven cuts: the cream aims at the hidden copy under each cut, and its
// spot flashes over the cut.
struct Cut {
    engine::Sprite* L::*wound;
    engine::Sprite* L::*target;
    engine::Sprite* L::*cream_spot;
    engine::Vec2 at;
};
constexpr Cut kCuts[] = {
    {&L::wound_1, &L::wound_target_1, &L::cream_spot_1, {428.93f, 355.26f}},
    {&L::wound_2, &L::wound_target_2, &L::cream_spot_2, {151.38f, 293.36f}},
    {&L::wound_3, &L::wound_target_3, &L::cream_spot_3, {55.54f, 829.48f}},
    {&L::wound_4, &L::wound_target_4, &L::cream_spot_4, {359.04f, 863.42f}},
    {&L::wound_5, &L::wound_target_5, &L::cream_spot_5, {527.76f, 778.56f}},
    {&L::wound_6, &L::wound_target_6, &L::cream_spot_6, {41.56f, 513.00f}},
    {&L::wound_7, &L::wound_target_7, &L::cream_spot_7, {384.00f, 571.90f}},
};

// The four bacteria drift from their first point to the second and back for
// as long as they are free; each is its own target, wherever it has got to.
struct Bacterium {
    engine::Sprite* L::*sprite;
    engine::Vec2 first;
    engine::Vec2 second;
    float seconds;  // one way
};
constexpr Bacterium kBacteria[] = {
    {&L::bacteria_1, {133.41f, 784.55f}, {133.41f, 484.55f}, 5},
    {&L::bacteria_2, {103.46f, 474.06f}, {453.46f, 474.06f}, 4.5f},
    {&L::bacteria_3, {341.07f, 628.81f}, {141.07f, 728.81f}, 6},
    {&L::bacteria_4, {356.05f, 848.45f}, {206.05f, 548.45f}, 5.5f},
};

// A design point on the screen.
engine::Vec2 place(const L& s, engine::Vec2 design) { return framework::at(s, design.x, design.y); }

// A point at a design offset from the finger.
engine::Vec2 from_finger(const L& s, engine::Vec2 offset) {
    return framework::offset_from_touch(s, offset.x, offset.y);
}

// One family of sprites from a table, member 1 first, each named and drawn by
// its number.
template <class Row, std::size_t N>
void add_family(L& s, const Row (&rows)[N], engine::Sprite* L::*Row::*member,
                engine::Vec2 Row::*at, const char* name, const char* image, int z) {
    for (std::size_t i = 0; i < N; ++i) {
        const int n = static_cast<int>(i) + 1;
        const engine::Vec2 p = rows[i].*at;
        s.*(rows[i].*member) =
            framework::add_sprite(s, framework::numbered(name, n).c_str(), framework::numbered(image, n).c_str(), p.x,
                                  p.y, z);
    }
}

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_43::scene() {
    return framework::scene_of<Level_Screen_43>("Level_Screen_43");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_43", &Level_Screen_43::scene);
}

Level_Screen_43::~Level_Screen_43() { framework::stop_looping(mask_sound_id, mask_sound_playing); }

bool Level_Screen_43::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, kLayout);
    // Family by family, so every cream spot draws above every cut.
    add_family(*this, kDirt, &Dirt::spot, &Dirt::at, "dirt_%d", "l4_tool2_dirty_%d.png", 5);
    add_family(*this, kPimples, &Pimple::pimple, &Pimple::at, "pimple_%d",
               "EarView_pimple-copy-3.png", 5);
    add_family(*this, kPimples, &Pimple::target, &Pimple::at, "pimple_target_%d",
               "EarView_pimple-copy-3.png", -1);
    add_family(*this, kCuts, &Cut::wound, &Cut::at, "wound_%d", "lower-cut.png", 5);
    add_family(*this, kCuts, &Cut::target, &Cut::at, "wound_target_%d", "lower-cut.png", -1);
    add_family(*this, kCuts, &Cut::cream_spot, &Cut::at, "cream_spot_%d", "cream_part_2.png", 5);
    for (const Cut& cut : kCuts) (this->*cut.cream_spot)->set_opacity(0);
    add_family(*this, kBacteria, &Bacterium::sprite, &Bacterium::first, "bacteria_%d",
               "becteria_%d.png", 5);
    for (const Bacterium& b : kBacteria) {
        (this->*b.sprite)
            ->run_action(engine::repeat_forever(
                engine::sequence({engine::move_to(b.seconds, place(*this, b.second)),
                                  engine::move_to(b.seconds, place(*this, b.first))})));
    }

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen_43::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    for (int k = 1; k <= 5; ++k) {
        engine::Sprite* tool = this->*kTools[k - 1].sprite;
        if (step != k || !framework::contains(tool, touch_point)) continue;
        // The hint pulse stops at whatever size it had reached.
        tool->stop_all_actions();
        reorder_child(tool, 10);
        held_tool = k;
        sound_method();
    }
    return true;
}

void Level_Screen_43::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    switch (held_tool) {
        case 1:
            // The tray picture stays home; the long water tool is what the hand holds.
            framework::follow_with_held(*this, water_tool, water_held, kWaterHeld.x, kWaterHeld.y);
            water_tip->set_position(from_finger(*this, kWaterTip));
            if (framework::meets(water_tip, water_target)) {
                framework::play_sound("MakeUp_Items.mp3");
                tool_1_pause();
            }
            break;
        case 2: {
            tool_2->set_position(touch_point);
            tool_2_tip->set_position(from_finger(*this, kTool2Tip));
            // A spot rubbed clean keeps its box and still comes first where
            // the tip also meets a later one.
            const int k = framework::first_met(*this, tool_2_tip, kDirt, &Dirt::spot);
            if (k == 0) break;
            // The rubbing sound runs from the first spot touched until the finger lifts.
            framework::start_looping(mask_sound_id, mask_sound_playing, "Mask.mp3");
            if (framework::fade_pass(this->*kDirt[k - 1].spot, kRubAmount) ==
                framework::LaserPass::cleared) {
                this->*kDirt[k - 1].cleaned = 1;
                dirty_loop();
            }
            break;
        }
        case 3: {
            framework::follow_with_held(*this, laser_tool, laser_held, kLaserHeld.x, kLaserHeld.y);
            laser_tip->set_position(from_finger(*this, kLaserTip));
            laser_light->set_position(from_finger(*this, kLaserLight));
            const int k = framework::first_met(*this, laser_tip, kPimples, &Pimple::target);
            // The beam shows only while the laser point is on a pimple.
            if (k == 0) {
                laser_light->set_visible(false);
                break;
            }
            // A burnt pimple still counts until pimple_out takes its target away:
            // each move over it burns it again.
            framework::play_sound("Pimple Burst.mp3");
            laser_light->set_visible(true);
            (this->*kPimples[k - 1].pimple)->run_action(engine::fade_out(1));
            this->*kTargetStates[k - 1] = kBurnt;
            schedule_once(&L::loop, 1.0f);
            schedule_once(&L::pimple_out, 2.0f);
            break;
        }
        case 4: {
            tweezer_tool->set_position(touch_point);
            tweezer_tip->set_position(from_finger(*this, kTweezerTip));
            const int k = framework::first_met(*this, tweezer_tip, kBacteria, &Bacterium::sprite);
            if (k == 0) break;
            framework::play_sound("Twizzer.mp3");
            // Caught where it is: its drift ends and it leaves the ear.
            engine::Sprite* caught = this->*kBacteria[k - 1].sprite;
            caught->stop_all_actions();
            framework::park(*this, caught, 2050, 2000);
            this->*kTargetStates[k - 1] = kCaught;
            dust_m();
            break;
        }
        case 5: {
            cream_tube->set_position(touch_point);
            cream_tip->set_position(from_finger(*this, framework::kCreamTipOffset));
            const int k = framework::first_met(*this, cream_tip, kCuts, &Cut::target);
            if (k == 0) break;
            const Cut& cut = kCuts[k - 1];
            framework::play_sound("Pimple Burst.mp3");
            // A creamed cut cannot be hit again.
            framework::park(*this, this->*cut.target, 3000, 3000);
            (this->*cut.wound)->run_action(engine::fade_out(3));
            (this->*cut.cream_spot)
                ->run_action(engine::sequence({engine::fade_in(1), engine::fade_out(1)}));
            this->*kTargetStates[k - 1] = kCreamed;
            tube();
            schedule_once(&L::loop2, 1.0f);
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
            framework::put_back_held(*this, water_tool, water_held);
            framework::park(*this, water_tip);
            break;
        case 2:
            framework::park(*this, tool_2_tip, 2500, 2500);
            tool_2->set_position(place(*this, kTools[1].home));
            framework::stop_looping(mask_sound_id, mask_sound_playing);
            break;
        case 3:
            // The laser point stays where it was: it is behind the background.
            framework::put_back_held(*this, laser_tool, laser_held);
            framework::park(*this, laser_light);
            break;
        case 4:
            tweezer_tool->run_action(
                engine::ease_sine_in(engine::move_to(0.3, place(*this, kTools[3].home))));
            framework::park(*this, tweezer_tip);
            break;
        case 5:
            cream_tube->set_position(place(*this, kTools[4].home));
            framework::park(*this, cream_tip);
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
    framework::visit_int_members(*this, visit,
                                 {{"step", &L::step},
                                  {"held_tool", &L::held_tool},
                                  {"target_state_1", &L::target_state_1},
                                  {"target_state_2", &L::target_state_2},
                                  {"target_state_3", &L::target_state_3},
                                  {"target_state_4", &L::target_state_4},
                                  {"target_state_5", &L::target_state_5},
                                  {"target_state_6", &L::target_state_6},
                                  {"target_state_7", &L::target_state_7},
                                  {"dirt_cleaned_1", &L::dirt_cleaned_1},
                                  {"dirt_cleaned_2", &L::dirt_cleaned_2},
                                  {"dirt_cleaned_3", &L::dirt_cleaned_3},
                                  {"dirt_cleaned_4", &L::dirt_cleaned_4},
                                  {"dirt_cleaned_5", &L::dirt_cleaned_5},
                                  {"mask_sound_playing", &L::mask_sound_playing}});
}

void Level_Screen_43::tool_1_pause() {
    framework::pause_input(this);
    ear_water->run_action(engine::repeat_forever(engine::frame_animation(
        framework::numbered_frames("EarView_water_%d.png", 1, 3), 0.7, 2)));
    schedule_once(&L::tool_1_resume, 2.0f);
}

void Level_Screen_43::tool_1_resume(float) {
    framework::park(*this, water_target);
    framework::park(*this, ear_water);
    ear_water->stop_all_actions();
    step = 2;
    // The lift of this drag fell in the pause: the hand is freed here.
    held_tool = 0;
    framework::put_back_held(*this, water_tool, water_held);
    framework::park(*this, water_tip);
    // Washing earns no stars: the rubbing tool simply starts to pulse.
    framework::start_hint_pulse(*this, tool_2);
    framework::resume_input(this);
}

void Level_Screen_43::dirty_loop() {
    for (const Dirt& dirt : kDirt) {
        if (this->*dirt.cleaned != 1) return;
    }
    // `tool_2` stays in the hand, and rubbing on, until the finger lifts.
    ParticalCleanStars();
    framework::start_hint_pulse(*this, laser_tool);
    step = 3;
}

void Level_Screen_43::loop(float) {
    // Armed by every burn but run once per arming that found it idle: a
    // pimple burnt later arms it again.
    if (!slots_hold(6, kBurnt)) return;
    framework::pause_input(this);
    framework::put_back_held(*this, laser_tool, laser_held);
    framework::park(*this, laser_light);
    step = 4;
    ParticalCleanStars();
    framework::start_hint_pulse(*this, tweezer_tool);
    // held_tool stays 3 through the pause: a lift meanwhile is never delivered.
    schedule_once(&L::resume_touch, 2.0f);
}

void Level_Screen_43::pimple_out(float) {
    for (int k = 1; const Pimple& pimple : kPimples) {
        if (this->*kTargetStates[k - 1] == kBurnt) {
            framework::park(*this, this->*pimple.target, 2500, 2500);
        }
        ++k;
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
    dust_effect = framework::add_effect(*this, "dust_effect", "dust.plist", 0, 0, 100);
    dust_effect->set_position(tweezer_tip->position());
    if (!slots_hold(4, kCaught)) return;
    step = 5;
    held_tool = 0;
    tweezer_tool->run_action(
        engine::ease_sine_in(engine::move_to(0.3, place(*this, kTools[3].home))));
    framework::park(*this, tweezer_tip);
    ParticalCleanStars();
    framework::start_hint_pulse(*this, cream_tube);
}

void Level_Screen_43::tube() { framework::tip_cream_tube(*this); }

void Level_Screen_43::tube_resume(float) { framework::return_cream_tube(*this); }

void Level_Screen_43::loop2(float) {
    // Due with the tube's return of the same cut; that one was armed first and
    // has run already, so input is back when this pauses it for good.
    if (!slots_hold(7, kCreamed)) return;
    // Input stays off: the screen is over.
    framework::pause_input(this);
    cream_tube->set_position(place(*this, kTools[4].home));
    framework::park(*this, cream_tip);
    ParticalCleanStars();
    schedule_once(&L::next_screen, 3.0f);
}

void Level_Screen_43::next_screen(float) { framework::go_forward(this); }

void Level_Screen_43::sound_method() { framework::button_sound(); }

void Level_Screen_43::ParticalCleanStars() {
    // Earlier bursts play on but are no longer the one the member keeps.
    if (clean_stars) clean_stars->set_name("");
    // The ear's stars burst lower than on the other screens.
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio, 384, 512);
}

bool Level_Screen_43::slots_hold(int count, int value) const {
    for (int k = 0; k < count; ++k) {
        if (this->*kTargetStates[k] != value) return false;
    }
    return true;
}
