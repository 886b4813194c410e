// What the simulator reports about a screen: its nodes, its state and its
// open task, read straight from the engine's node tree and event dispatcher.
#pragma once

#include <string_view>

#include "driver/trace.h"
#include "engine/layer.h"

namespace driver {

/// The screen class a scene shows: its first child that is a named layer.
std::string_view screen_of(engine::Scene& scene);

/// Writes a `node` event for one node of a screen, in the screen's coordinates.
void trace_node(Trace& trace, engine::Node& node, const engine::Layer& screen);
/// Writes a `node` event for every node of a screen, the screen too, in drawing order.
void trace_tree(Trace& trace, engine::Layer& screen);
/// Writes the `state` event of a screen; null stands for no screen at all.
void trace_state(Trace& trace, engine::Layer* screen);
/// Writes the `tasks` event of a screen: its open step, the tool that may be
/// picked (null for none) and its targets; null stands for no screen at all.
void trace_tasks(Trace& trace, engine::Layer* screen);

/// The first node of that name in a subtree (the root included), or null.
engine::Node* find_node(engine::Node& root, std::string_view name);

}  // namespace driver
