/*
 * Shared tool handling for treatment screens: picking from the tray, carrying, working on dirt and
 * putting back. A carried tool can be two sprites, one in the tray and one in the hand, and
 * follow_with_held and put_back_held swap which is visible. Endoscope adds a laser and a looping
 * sound to that pair, and fade_pass thins the dirt under the laser. The cream tube is a single
 * sprite whose tip is moved along with it.
 */
#include "framework/treatment_tools.h"

#include "engine/action.h"
#include "engine/director.h"
#include "framework/feedback.h"
#include "framework/hit.h"

namespace framework {

void pick_tray_tool(engine::Node& screen, std::span<const TrayStep> steps, int step,
                    engine::Vec2 touch, int& held_tool, int z) {
    // Steps count from 1. Outside the table, or on a touch beside the tool, `held_tool` keeps its
    // value.
    if (step < 1 || step > static_cast<int>(steps.size())) return;
    engine::Node* tool = steps[step - 1].tool;
    if (!contains(tool, touch)) return;
    button_sound();
    tool->stop_all_actions();
    screen.reorder_child(tool, z);
    held_tool = step;
}

engine::OpenTask tray_task(const engine::Layer& screen, std::span<const TrayStep> steps, int step) {
    engine::OpenTask task;
    task.step = step;
    if (step < 1 || step > static_cast<int>(steps.size())) return task;
    const TrayStep& row = steps[step - 1];
    // Filled before the pause test, so a resting screen still reports its targets while tool and
    // probe stay empty.
    for (const engine::Node* target : row.targets) task.targets.push_back(target->name());
    // Nothing can be picked while the screen rests: its touches are dropped.
    if (engine::Director::instance().dispatcher().is_target_paused(&screen)) return task;
    task.tool = row.tool->name();
    if (row.probe) task.probe = row.probe->name();
    return task;
}

void add_family(engine::Node& screen, const Design& design, std::span<engine::Sprite*> members,
                std::span<const engine::Vec2> points, const char* name, const char* image, int z,
                unsigned flags, float scale) {
    // `points` is indexed by member and needs at least as many entries as `members`. Names and
    // files count from 1: members[0] with "dirty_part_%d" becomes "dirty_part_1".
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        members[i] = add_sprite(screen, design, numbered(name, n).c_str(),
                                numbered(image, n).c_str(), points[i].x, points[i].y, z, scale);
        set_start_state(design, members[i], flags);
    }
}

engine::ParticleSystem* add_effect(engine::Node& screen, const Design& design, const char* name,
                                   const char* file, float x, float y, int z, bool hidden) {
    engine::RefPtr<engine::ParticleSystem> effect = engine::ParticleSystem::create(file);
    effect->set_name(name);
    effect->set_position(design.at(x, y));
    // An effect has no width to keep: the second scale replaces the first.
    effect->set_scale(design.width_ratio);
    effect->set_scale(design.height_ratio);
    screen.add_child(effect.get(), z);
    if (hidden) effect->set_visible(false);
    return effect.get();
}

void follow_with_held(engine::Node& screen, const Design& design, engine::Node* tray,
                      engine::Node* held, engine::Vec2 touch, engine::Vec2 offset) {
    tray->set_visible(false);
    held->set_visible(true);
    screen.reorder_child(held, 10);
    held->set_position(design.offset(touch, offset.x, offset.y));
}

void put_back_held(const Design& design, engine::Node* tray, engine::Node* held) {
    tray->set_visible(true);
    held->set_visible(false);
    design.park(held);
}

// One pass over the dirt. From opacity 255 with amount 3, pass 85 reaches 0 and returns cleared,
// once; later passes return finished. Cleared needs a reading of exactly 0 after the subtraction:
// from 100, pass 33 leaves 1 and pass 34 goes straight to finished.
LaserPass fade_pass(engine::Node* dirt, int amount) {
    if (dirt->opacity() <= 1) {
        dirt->set_opacity(0);
        return LaserPass::finished;
    }
    dirt->set_opacity(dirt->opacity() - amount);
    return dirt->opacity() == 0 ? LaserPass::cleared : LaserPass::faded;
}

Endoscope::~Endoscope() {
    stop_looping(mask_sound_id, mask_sound_playing);
}

LaserPass Endoscope::move(engine::Node& screen, const Design& design, engine::Vec2 touch,
                          engine::Node* dirt) {
    follow_with_held(screen, design, tool, held, touch, {0, -250});
    // The laser must be placed before the test below, which uses its box at the new position.
    laser->set_position(design.offset(touch, 100, 210));
    laser->set_visible(true);
    // A miss starts no sound but does not stop one already looping; that runs on until put_back or
    // the destructor.
    if (!meets(laser, dirt)) return LaserPass::missed;
    start_looping(mask_sound_id, mask_sound_playing, "Mask.mp3");
    return fade_pass(dirt, 3);
}

void Endoscope::put_back(const Design& design) {
    put_back_held(design, tool, held);
    design.park(laser);
    stop_looping(mask_sound_id, mask_sound_playing);
}

void carry_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip,
                      engine::Vec2 touch) {
    tube->set_position(touch);
    tip->set_position(design.offset(touch, kCreamTipOffset.x, kCreamTipOffset.y));
}

void tip_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip,
                    engine::Vec2 touch) {
    // The tilt is set outright, then the tube rocks from -50 to -70 and back within a second.
    tube->set_rotation(-50);
    tube->run_action(engine::sequence({engine::rotate_by(0.5, -20), engine::rotate_by(0.5, 20)}));
    // Measured from the touch, as in carry_cream_tube, so the tube's own shift of (40, 110) does
    // not move the tip.
    tip->set_position(design.offset(touch, kCreamTipOffset.x, kCreamTipOffset.y));
    tube->set_position(design.offset(touch, 40, 110));
}

void put_cream_tube_home(const Design& design, engine::Sprite* tube, engine::Sprite* tip) {
    tube->set_position(design.at(kCreamTubeHome.x, kCreamTubeHome.y));
    design.park(tip);
}

void return_cream_tube(const Design& design, engine::Sprite* tube, engine::Sprite* tip) {
    // Undoes the tilt of tip_cream_tube; put_cream_tube_home leaves the rotation alone and so
    // suits a tube that was only carried.
    tube->set_rotation(0);
    put_cream_tube_home(design, tube, tip);
}

}  // namespace framework
