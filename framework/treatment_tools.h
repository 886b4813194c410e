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

}  // namespace framework
