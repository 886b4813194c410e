// What the treatment screens share: the tray worked from a screen's step
// table, tools that work through stand-ins (a tray picture that hides while a
// longer held picture follows the finger), particle effects used as working
// points, numbered families of sprites, the endoscope whose laser fades a
// patch of dirt, and the cream tube that takes one pick-up a spot.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/screen.h"

namespace framework {

/// One row of a screen's step table: step k picks `tool` from the tray, held
/// as k; `probe` is the working point tested against the targets, null when
/// it is the tool's own box; `targets` in the order they are worked.
struct TrayStep {
    engine::Node* tool;
    engine::Node* probe = nullptr;
    std::vector<const engine::Node*> targets;
};

/// Touch down on the tray: when the open step's tool contains the touch it is
/// picked with the button sound, its hint pulse stopping at whatever size it
/// had reached, raised to z and held as the step's number.
void pick_tray_tool(engine::Node& screen, std::span<const TrayStep> steps, int step,
                    engine::Vec2 touch, int& held_tool, int z = 10);

/// The open step by node names. No tool while the screen's input rests (its
/// touches are dropped) or once the steps are over.
engine::OpenTask tray_task(const engine::Layer& screen, std::span<const TrayStep> steps, int step);

/// Creates a numbered family on the screen, member 1 first, each named and
/// drawn by its number ("dirt_%d", "l4_tool2_dirty_%d.png") at its design
/// point and given its start state before the next is made.
void add_family(engine::Node& screen, const Design& design, std::span<engine::Sprite*> members,
                std::span<const engine::Vec2> points, const char* name, const char* image, int z,
                unsigned flags = kVisible, float scale = 1);

/// Creates a particle effect on the screen: named, at a design point, scaled
/// uniformly by the height ratio, added at z, optionally hidden.
engine::ParticleSystem* add_effect(engine::Node& screen, const Design& design, const char* name,
                                   const char* file, float x, float y, int z, bool hidden = false);

/// The tray picture hides and the held picture follows the finger at a design
/// offset, above the tray.
void follow_with_held(engine::Node& screen, const Design& design, engine::Node* tray,
                      engine::Node* held, engine::Vec2 touch, engine::Vec2 offset);
/// The held picture goes off screen and the tray picture, which never left its
/// home, shows again.
void put_back_held(const Design& design, engine::Node* tray, engine::Node* held);

/// What one pass over a patch of dirt did to it.
enum class LaserPass {
    missed,    // the working point is off the dirt
    faded,     // the dirt is fainter
    cleared,   // this pass took the dirt to 0: time for the reward
    finished,  // the dirt was already gone: the next task may open
};

/// One counted pass over a patch of dirt that fades it by `amount`: a patch at
/// 1 or less is set to 0 and is already gone.
LaserPass fade_pass(engine::Node* dirt, int amount);

/// The laser endoscope of the stomach and the lung. Its tray picture stays
/// home while the held one follows the finger, and the laser point fades a
/// patch of dirt 3 a counted move. "Mask.mp3" loops from the first contact of
/// a drag until the endoscope is put back.
class Endoscope {
public:
    /// A screen left with the endoscope still held must not leave the loop playing.
    ~Endoscope();
    /// One move of the held endoscope against a patch of dirt.
    LaserPass move(engine::Node& screen, const Design& design, engine::Vec2 touch,
                   engine::Node* dirt);
    /// Lifting it: the laser goes off screen still shown and the loop stops;
    /// the dirt keeps the opacity it reached.
    void put_back(const Design& design);

    engine::Sprite* tool = nullptr;           // `endoscope_tool`, in the tray
    engine::Sprite* held = nullptr;           // `endoscope_held`
    engine::ParticleSystem* laser = nullptr;  // `laser_effect`
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;
};

/// Where the cream tube of the lung and the ear lives in the tray, and its
/// working point from the finger.
inline constexpr engine::Vec2 kCreamTubeHome{650, 85};
inline constexpr engine::Vec2 kCreamTipOffset{-40, 80};

/// A move of the held cream tube: the tube under the finger, its tip at its offset.
void carry_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip,
                      engine::Vec2 touch);
/// The application: the tube tips to -50 over the spot and rocks by 20 and
/// back, its tip staying at the finger's offset.
void tip_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip,
                    engine::Vec2 touch);
/// The tube is back in the tray, as it is, and its tip off screen.
void put_cream_tube_home(const Design& design, engine::Sprite* tube, engine::Sprite* tip);
/// The second after an application: the tube stands upright in the tray again.
void return_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip);

// OLD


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
