// The treatment tools that work through stand-ins: a tray picture that hides
// while a longer held picture follows the finger, particle effects used as a
// tool's working point, and the endoscope whose laser fades a patch of dirt.
#pragma once

#include <cstddef>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework {

/// Creates a particle effect on screen `s`: named, at a design point, scaled
/// uniformly by the height ratio, added at z, optionally hidden.
template <class S>
engine::ParticleSystem* add_effect(S& s, const char* name, const char* file, float x, float y,
                                   int z, bool hidden = false) {
    engine::RefPtr<engine::ParticleSystem> effect = engine::ParticleSystem::create(file);
    effect->set_name(name);
    effect->set_position(at(s, x, y));
    // An effect has no width to keep: the second scale replaces the first.
    effect->set_scale(s.width_ratio);
    effect->set_scale(s.height_ratio);
    s.add_child(effect.get(), z);
    if (hidden) effect->set_visible(false);
    return effect.get();
}

/// Touch down on a tray whose tool k (from 1) belongs to step k: the open
/// step's tool, when the touch is on it, is picked with the button sound, its
/// hint pulse stopping at whatever size it had reached, and raised to z.
/// Every tool is tested on its own, not as a chain of alternatives.
template <class S, std::size_t N>
void pick_step_tool(S& s, engine::Sprite* S::*const (&tools)[N], int z = 10) {
    for (std::size_t i = 0; i < N; ++i) {
        const int k = static_cast<int>(i) + 1;
        engine::Sprite* tool = s.*tools[i];
        if (s.step != k || !contains(tool, s.touch_point)) continue;
        s.sound_method();
        tool->stop_all_actions();
        s.reorder_child(tool, z);
        s.held_tool = k;
    }
}

/// The tray picture hides and the held picture follows the finger at a design
/// offset, above the tray.
template <class S>
void follow_with_held(S& s, engine::Node* tray, engine::Node* held, float dx, float dy) {
    tray->set_visible(false);
    held->set_visible(true);
    s.reorder_child(held, 10);
    held->set_position(offset_from_touch(s, dx, dy));
}

/// The held picture goes off screen and the tray picture, which never left its
/// home, shows again.
template <class S>
void put_back_held(S& s, engine::Node* tray, engine::Node* held) {
    tray->set_visible(true);
    held->set_visible(false);
    park(s, held);
}

/// What one pass over a patch of dirt did to it.
enum class LaserPass {
    missed,    // the laser point is off the dirt
    faded,     // the dirt is 3 fainter
    cleared,   // this pass took the dirt to 0: time for the reward
    finished,  // the dirt was already gone: the next task may open
};

/// One counted pass over a patch of dirt that fades it by `amount`: a patch at
/// 1 or less is set to 0 and is already gone.
inline LaserPass fade_pass(engine::Node* dirt, int amount) {
    if (dirt->opacity() <= 1) {
        dirt->set_opacity(0);
        return LaserPass::finished;
    }
    dirt->set_opacity(dirt->opacity() - amount);
    return dirt->opacity() == 0 ? LaserPass::cleared : LaserPass::faded;
}

/// One move of the held endoscope of screen `s` (members `endoscope_tool`,
/// `endoscope_held`, `laser_effect`, `mask_sound_id`, `mask_sound_playing`)
/// against a patch of dirt. "Mask.mp3" loops from the first contact of a drag.
template <class S>
LaserPass move_endoscope(S& s, engine::Node* dirt) {
    follow_with_held(s, s.endoscope_tool, s.endoscope_held, 0, -250);
    s.laser_effect->set_position(offset_from_touch(s, 100, 210));
    s.laser_effect->set_visible(true);
    if (!meets(s.laser_effect, dirt)) return LaserPass::missed;
    start_looping(s.mask_sound_id, s.mask_sound_playing, "Mask.mp3");
    return fade_pass(dirt, 3);
}

/// A move of the held endoscope while its step (1) is open: when this pass
/// clears the dirt the completion stars play and the next tool pulses; one
/// counted pass more opens step 2. True on the clearing pass, so the screen
/// can add its own signs.
template <class S>
bool endoscope_step(S& s, engine::Node* dirt, engine::Node* next_tool) {
    switch (move_endoscope(s, dirt)) {
        case LaserPass::cleared:
            s.ParticalCleanStars();
            start_hint_pulse(s, next_tool);
            return true;
        case LaserPass::finished:
            s.step = 2;
            return false;
        default:
            return false;
    }
}

/// Lifting the endoscope: the laser goes off screen still shown, the tool is
/// free again and its loop stops. The dirt keeps the opacity it reached.
template <class S>
void drop_endoscope(S& s) {
    put_back_held(s, s.endoscope_tool, s.endoscope_held);
    park(s, s.laser_effect);
    s.held_tool = 0;
    stop_looping(s.mask_sound_id, s.mask_sound_playing);
}

/// Lifting the laser of screen `s` (members `laser_tool`, `laser_held`,
/// `laser_light`): it is back in the tray and its light off screen. Its tip
/// stays where it was: it lies behind the background anyway.
template <class S>
void drop_laser(S& s) {
    put_back_held(s, s.laser_tool, s.laser_held);
    park(s, s.laser_light);
    s.held_tool = 0;
}

/// The laser of screen `s` (members `laser_tool`, `laser_held`, `laser_light`,
/// callback `resume_touch`) has done its last target: input rests for 2 s, the
/// laser is back in the tray and the next step opens with its tool pulsing.
/// `held_tool` is left as it is: the lift of this drag falls in the rest.
template <class S>
void finish_laser(S& s, int next_step, engine::Node* next_tool) {
    pause_input(&s);
    put_back_held(s, s.laser_tool, s.laser_held);
    park(s, s.laser_light);
    s.step = next_step;
    s.ParticalCleanStars();
    start_hint_pulse(s, next_tool);
    s.schedule_once(&S::resume_touch, 2.0f);
}

}  // namespace framework
