// The skeleton every screen repeats, as free functions: making the screen and
// its scene, the two listeners, reading the touch point, pausing input, the
// touch-up debug line and the screen's int members for the simulator.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/director.h"
#include "engine/hooks.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "framework/design.h"
#include "framework/layout.h"

namespace framework {

/// Finishes making a screen `new`-ed by its scene factory (its members start
/// 0 or null): builds it by its init(); null when the build fails.
engine::RefPtr<engine::Layer> create_screen(engine::RefPtr<engine::Layer> screen,
                                            std::string_view screen_class);
/// A screen class's scene factory: a new scene holding the new screen at z 0,
/// or null when the screen could not be built.
engine::RefPtr<engine::Scene> scene_of(engine::RefPtr<engine::Layer> screen,
                                       std::string_view screen_class);

/// The common start of a level screen's construction after the layer's own
/// init: the back-key listener (unless the screen has none); returns the
/// screen's design space.
Design begin_level_screen(engine::Layer* screen, bool back_key = true);

/// One int member of a screen, by its name, for the simulator's `state`.
struct IntField {
    const char* name;
    const int* value;
};
/// Hands each listed int member to the visitor, in order.
void visit_int_fields(const engine::Layer::IntVisitor& visit, std::initializer_list<IntField> fields);
/// Hands one member of a numbered family to the visitor, named by a printf
/// pattern and its number from 1 ("bump_state_%d": `bump_state_1`, ...).
void visit_numbered_int(const engine::Layer::IntVisitor& visit, const char* pattern, int number,
                        int value);

/// Registers a key listener that hands key releases to the screen's handler.
void listen_for_keys(engine::Layer* screen);
/// Registers a single-touch, non-swallowing listener bound to the screen's handlers.
void listen_for_touches(engine::Layer* screen);

/// Where a touch is, in the screen's own coordinates.
engine::Vec2 touch_location(const engine::Layer* screen, const engine::Touch& touch);
/// The touch-up debug line "x==>%f,y==>%f".
void log_touch_up(engine::Vec2 point);

/// Pauses every listener of the screen; events meanwhile are dropped.
void pause_input(engine::Layer* screen);
/// Resumes them, however many pauses came before.
void resume_input(engine::Layer* screen);

}  // namespace framework
