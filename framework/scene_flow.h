// Screens by class name, and the fade change between them. The flow of the
// game is written as fade changes to class names; a class that is not part of
// the build yet is reported on the debug log and nothing happens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/layer.h"

namespace framework {

/// A screen class's static scene factory.
using SceneFactory = engine::RefPtr<engine::Scene> (*)();

/// Makes a screen class known under its name; returns true so a screen file
/// can register itself with a namespace-scope constant.
bool register_screen(std::string_view screen_class, SceneFactory factory);
/// The scene factory of a screen class, or null when there is none.
SceneFactory find_screen(std::string_view screen_class);
/// Every known screen class, in the order they were registered.
std::vector<std::string> screen_classes();

/// The scene of a screen class, or null when it is unknown or could not be built.
engine::RefPtr<engine::Scene> make_scene(std::string_view screen_class);

/// Fade change from `from` to a screen class: the new screen is built at once
/// and replaces the running one through 0.5 s of black.
void fade_change(engine::Layer* from, std::string_view screen_class);

/// One row of the flow of screens: where a screen's forward change and its
/// back key lead (null where the screen decides itself or has none).
struct FlowRow {
    const char* screen;
    const char* forward;
    const char* back;
};
/// The row of a screen class, or null.
const FlowRow* flow_of(std::string_view screen_class);
/// Every screen class of the game once, in the order of the flow table: the
/// title, the patient list, then each patient's chain from its first screen.
std::vector<std::string> flow_screens();
/// The first screen of each patient's chain, in the patients' order: the
/// screens no forward change leads to, apart from the title.
std::vector<std::string> chain_starts();
/// Fade change to the next screen of the chain.
void go_forward(engine::Layer* from);
/// Fade change one screen back along the chain.
void go_back(engine::Layer* from);

}  // namespace framework
