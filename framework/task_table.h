// A screen's steps as a table: row k is step k, naming the tool that may be
// picked, the tip or probe whose box is tested (null when it is the tool's
// own) and the targets it must meet. The screen publishes its open task from
// it and the tool-drag screens pick from it.
#pragma once

#include <span>
#include <vector>

#include "engine/layer.h"

namespace framework {

/// One step of a screen: its tool, probe and targets.
struct Step {
    engine::Node* tool;
    engine::Node* probe = nullptr;
    std::vector<const engine::Node*> targets;
};

/// The open step by node names. No tool while the screen's input rests (its
/// touches are dropped) or once the steps are over. `tap`, when given, is the
/// button to be tapped instead of a drag: the tool, with no targets.
engine::OpenTask open_task(const engine::Layer& screen, std::span<const Step> steps, int step,
                           const engine::Node* tap = nullptr);

/// The open step when the touch is on its tool, else 0.
int touched_step(std::span<const Step> steps, int step, engine::Vec2 touch);

/// Touch down on the tray: when the open step's tool contains the touch it is
/// picked with the button sound, its hint pulse stopping at whatever size it
/// had reached, raised to z and held as the step's number.
void pick_tray_tool(engine::Node& screen, std::span<const Step> steps, int step, engine::Vec2 touch,
                    int& held_tool, int z = 10);

}  // namespace framework
