#include "screens/treatment/Level_Screen_33.h"

#include <algorithm>
#include <string>

#include "engine/action.h"
#include "framework/cream_tube.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/treatment_tools.h"

using framework::kCentre;
using framework::kCreamTipOffset;
using framework::kCreamTubeHome;
using framework::kHidden;
using framework::kPulse;
using framework::kTransparent;
using framework::kVisible;

namespace {

using S = Level_Screen_33;

// Where the off-screen things wait: probes, held pictures and the laser point;
// the laser targets of burst bumps; the covers of creamed bumps.
constexpr float kOff = 2000;
constexpr float kBurstOff = 2500;
constexpr float kCreamedOff = 3000;

const framework::SpriteRow<S> kLayout[] = {
    {&S::background, "background", "Layer-4.png", 0, 0, 0, kCentre},
    // The healthy lung waits unseen over the sick one until the last cream.
    {&S::lung_ok, "lung_ok", "lung-ok.png", 0, 0, 0, kCentre | kTransparent},
    {&S::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 5},
    {&S::endoscope_tool, "endoscope_tool", "Endoscopy_tool.png", 110, 65, 5, kPulse},
    {&S::endoscope_held, "endoscope_held", "Endoscopy.png", 110, 65, 5, kHidden},
    {&S::laser_tool, "laser_tool", "lazer_tool.png", 368, 70, 5},
    {&S::laser_held, "laser_held", "lazer.png", 384, 60, 5, kHidden},
    // The two probes are only boxes: they lie behind the background.
    {&S::laser_tip, "laser_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
    {&S::laser_light, "laser_light", "lazer-light.png", kOff, kOff, 6, kHidden},
    {&S::cream_tube, "cream_tube", "cream.png", kCreamTubeHome.x, kCreamTubeHome.y, 5},
    {&S::cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, kVisible, 0.1f},
    {&S::dirt, "dirt", "dirt.png", 183.33f, 567.91f, 6},
};

// How far a bump is: it starts untreated (0).
constexpr int kBurst = 1;
constexpr int kCreamed = 2;

// The ten bumps, each five sprites on one spot and its state.
struct Bump {
    engine::Sprite* S::*back;  // covers the bump until the laser fades it away
    engine::Sprite* S::*target;
    engine::Sprite* S::*bump;
    engine::Sprite* S::*cream_spot;
    engine::Sprite* S::*red_dot;
    int S::*state;
    float x, y;
};
constexpr Bump kBumps[] = {
    {&S::bump_back_1, &S::bump_target_1, &S::bump_1, &S::cream_spot_1, &S::red_dot_1,
     &S::bump_state_1, 267, 886},
    {&S::bump_back_2, &S::bump_target_2, &S::bump_2, &S::cream_spot_2, &S::red_dot_2,
     &S::bump_state_2, 176, 791},
    {&S::bump_back_3, &S::bump_target_3, &S::bump_3, &S::cream_spot_3, &S::red_dot_3,
     &S::bump_state_3, 264, 730},
    {&S::bump_back_4, &S::bump_target_4, &S::bump_4, &S::cream_spot_4, &S::red_dot_4,
     &S::bump_state_4, 129, 672},
    {&S::bump_back_5, &S::bump_target_5, &S::bump_5, &S::cream_spot_5, &S::red_dot_5,
     &S::bump_state_5, 183, 524},
    {&S::bump_back_6, &S::bump_target_6, &S::bump_6, &S::cream_spot_6, &S::red_dot_6,
     &S::bump_state_6, 299, 593},
    {&S::bump_back_7, &S::bump_target_7, &S::bump_7, &S::cream_spot_7, &S::red_dot_7,
     &S::bump_state_7, 283, 374},
    {&S::bump_back_8, &S::bump_target_8, &S::bump_8, &S::cream_spot_8, &S::red_dot_8,
     &S::bump_state_8, 110, 408},
    {&S::bump_back_9, &S::bump_target_9, &S::bump_9, &S::cream_spot_9, &S::red_dot_9,
     &S::bump_state_9, 222, 237},
    {&S::bump_back_10, &S::bump_target_10, &S::bump_10, &S::cream_spot_10, &S::red_dot_10,
     &S::bump_state_10, 82, 247},
};

// The bump sprites, one family of ten after the other, so that every cream
// spot draws above every bump of the same z.
struct Family {
    engine::Sprite* S::*Bump::*member;
    const char* stem;  // the node name, with %d for the bump's number
    const char* image;
    int z;
    unsigned flags;
};
constexpr Family kFamilies[] = {
    {&Bump::back, "bump_back_%d", "bump-back.png", 5, kVisible},
    // The laser aims at a copy of the cover behind the background, which can
    // be taken away once its bump is burst while the cover itself stays.
    {&Bump::target, "bump_target_%d", "bump-back.png", -1, kVisible},
    {&Bump::bump, "bump_%d", "bump.png", 4, kVisible},
    {&Bump::cream_spot, "cream_spot_%d", "cream_part_2.png", 4, kTransparent},
    // The dots mark the bumps still to be treated: hidden until the dirt is gone.
    {&Bump::red_dot, "red_dot_%d", "red-dot.png", 6, kHidden | kPulse},
};

// The tool each step picks from the tray, step 1 first.
constexpr engine::Sprite* S::*kTools[] = {&S::endoscope_tool, &S::laser_tool, &S::cream_tube};


// True when every bump has got as far as `state`.
bool all_bumps(const S& s, int state) {
    return std::all_of(std::begin(kBumps), std::end(kBumps),
                       [&](const Bump& bump) { return s.*bump.state == state; });
}

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_33::scene() {
    return framework::scene_of<Level_Screen_33>("Level_Screen_33");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_33", &Level_Screen_33::scene);
}

Level_Screen_33::~Level_Screen_33() {
    framework::stop_looping(mask_sound_id, mask_sound_playing);
}

bool Level_Screen_33::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, kLayout);
    for (const Family& family : kFamilies) {
        for (int n = 1; const Bump& bump : kBumps) {
            engine::Sprite* sprite = framework::add_sprite(*this, framework::numbered(family.stem, n).c_str(),
                                                           family.image, bump.x, bump.y, family.z);
            framework::set_start_state(*this, sprite, family.flags);
            this->*(bump.*family.member) = sprite;
            ++n;
        }
    }
    laser_effect =
        framework::add_effect(*this, "laser_effect", "lesar.plist", kOff, kOff, 100, true);

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen_33::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::pick_step_tool(*this, kTools);
    return true;
}

void Level_Screen_33::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);

    // The red dots show the bumps once the dirt is gone.
    if (held_tool == 1 && framework::endoscope_step(*this, dirt, laser_tool)) {
        for (const Bump& bump : kBumps) (this->*bump.red_dot)->set_visible(true);
    }

    if (held_tool == 2) {
        framework::follow_with_held(*this, laser_tool, laser_held, 130, -230);
        laser_tip->set_position(framework::offset_from_touch(*this, -160, 200));
        laser_light->set_position(framework::offset_from_touch(*this, -140, 210));
        bool on_bump = false;
        // A burst bump stays a target until pimple_out takes it away: meanwhile
        // every touch bursts it again, sound and fade and all.
        for (const Bump& bump : kBumps) {
            if (!framework::meets(laser_tip, this->*bump.target)) continue;
            framework::play_sound("Pimple Burst.mp3");
            (this->*bump.back)->run_action(engine::fade_out(1));
            (this->*bump.red_dot)->set_visible(false);
            this->*bump.state = kBurst;
            schedule_once(&S::loop, 1.0f);
            schedule_once(&S::pimple_out, 2.0f);
            on_bump = true;
        }
        // The light glows at the tip only while it is on a bump.
        laser_light->set_visible(on_bump);
    }

    if (held_tool == 3) {
        cream_tube->set_position(touch_point);
        cream_tip->set_position(
            framework::offset_from_touch(*this, kCreamTipOffset.x, kCreamTipOffset.y));
        // Every bump the tip meets in this move is creamed, even after tube()
        // has let go of the tube: two bumps at once tip it twice.
        for (const Bump& bump : kBumps) {
            if (!framework::meets(cream_tip, this->*bump.back)) continue;
            framework::play_sound("Pimple Burst.mp3");
            framework::park(*this, this->*bump.back, kCreamedOff, kCreamedOff);
            (this->*bump.bump)->run_action(engine::fade_out(3));
            (this->*bump.cream_spot)
                ->run_action(engine::sequence({engine::fade_in(1), engine::fade_out(1)}));
            (this->*bump.red_dot)->set_visible(false);
            this->*bump.state = kCreamed;
            // tube() arms tube_resume before loop2 is armed here, so after the
            // last bump, when both fall due in one frame, the tube is home and
            // input back before loop2 pauses it for good.
            tube();
            schedule_once(&S::loop2, 1.0f);
        }
    }
}

void Level_Screen_33::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    if (held_tool == 1) framework::drop_endoscope(*this);
    if (held_tool == 2) framework::drop_laser(*this);
    if (held_tool == 3) {
        cream_tube->set_position(framework::at(*this, kCreamTubeHome.x, kCreamTubeHome.y));
        framework::park(*this, cream_tip);
        held_tool = 0;
    }
}

void Level_Screen_33::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_33::visit_ints(const IntVisitor& v) const {
    framework::visit_int_members(*this, v, {{"step", &S::step}, {"held_tool", &S::held_tool}});
    framework::visit_numbered_ints(*this, v, "bump_state_%d", kBumps, &Bump::state);
    framework::visit_int_members(*this, v, {{"mask_sound_playing", &S::mask_sound_playing}});
}

void Level_Screen_33::loop(float) {
    // Armed by every burst, run once for the first: a later burst arms it again.
    if (!all_bumps(*this, kBurst)) return;
    // held_tool stays 2 through the rest.
    framework::finish_laser(*this, 3, cream_tube);
}

void Level_Screen_33::pimple_out(float) {
    for (const Bump& bump : kBumps) {
        if (this->*bump.state == kBurst) {
            framework::park(*this, this->*bump.target, kBurstOff, kBurstOff);
        }
    }
}

void Level_Screen_33::resume_touch(float) {
    framework::resume_input(this);
    for (const Bump& bump : kBumps) (this->*bump.red_dot)->set_visible(true);
}

// The cream goes on from the move handler; the tube's timer comes next.
void Level_Screen_33::tube() {
    framework::tip_cream_tube(*this);
}

void Level_Screen_33::tube_resume(float) {
    framework::return_cream_tube(*this);
}

void Level_Screen_33::loop2(float) {
    if (!all_bumps(*this, kCreamed)) return;
    // Input stays off: the screen is over.
    framework::pause_input(this);
    lung_ok->run_action(engine::fade_in(1));
    cream_tube->set_position(framework::at(*this, kCreamTubeHome.x, kCreamTubeHome.y));
    framework::park(*this, cream_tip);
    ParticalCleanStars();
    schedule_once(&S::next_screen, 3.0f);
}

void Level_Screen_33::next_screen(float) {
    framework::go_forward(this);
}

void Level_Screen_33::sound_method() {
    framework::button_sound();
}

void Level_Screen_33::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}

void Level_Screen_33::back_method() {}
