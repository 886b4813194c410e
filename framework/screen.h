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

/// Makes a screen: constructed zero-filled (every member starts 0 or null),
/// then built by its init(); null when the build fails.
template <class T>
engine::RefPtr<T> create_screen(std::string_view screen_class) {
    engine::RefPtr<T> screen(new T());
    if (!screen->init()) {
        engine::log("screen %.*s could not be built", static_cast<int>(screen_class.size()),
                    screen_class.data());
        return nullptr;
    }
    screen->set_class_name(std::string(screen_class));
    if (engine::hooks().screen_constructed) engine::hooks().screen_constructed(*screen);
    return screen;
}

/// A screen class's scene factory: a new scene holding a new screen at z 0.
template <class T>
engine::RefPtr<engine::Scene> scene_of(std::string_view screen_class) {
    engine::RefPtr<T> screen = create_screen<T>(screen_class);
    if (!screen) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->add_child(screen.get(), 0);
    return scene;
}

/// Registers a key listener that hands key releases to the screen's handler.
void listen_for_keys(engine::Layer* screen);
/// Registers a single-touch, non-swallowing listener bound to the screen's handlers.
void listen_for_touches(engine::Layer* screen);

/// The common start of a level screen's construction after the layer's own
/// init: the back-key listener (unless the screen has none), step 1, no tool
/// held, the visible size and the ratios.
template <class S>
void begin_level_screen(S& s, bool back_key = true) {
    if (back_key) listen_for_keys(&s);
    s.step = 1;
    s.held_tool = 0;
    read_visible_size(s);
}

/// Where a touch is, in the screen's own coordinates.
engine::Vec2 touch_location(const engine::Layer* screen, const engine::Touch& touch);
/// The touch-up debug line "x==>%f,y==>%f".
void log_touch_up(engine::Vec2 point);

/// Pauses every listener of the screen; events meanwhile are dropped.
void pause_input(engine::Layer* screen);
/// Resumes them, however many pauses came before.
void resume_input(engine::Layer* screen);

/// One int member of a screen S, by name.
template <class S>
struct IntMember {
    const char* name;
    int S::*member;
};

/// Hands each listed int member of a screen to the visitor.
template <class S>
void visit_int_members(const S& screen, const engine::Layer::IntVisitor& visit,
                       std::initializer_list<IntMember<S>> members) {
    for (const IntMember<S>& m : members) visit(m.name, screen.*(m.member));
}

/// Hands a numbered family of int members to the visitor, one a row of the
/// screen's table, named by a printf pattern and the row's number from 1
/// ("bump_state_%d": `bump_state_1`, ...).
template <class S, class Row, std::size_t N>
void visit_numbered_ints(const S& screen, const engine::Layer::IntVisitor& visit,
                         const char* pattern, const Row (&rows)[N], int S::*Row::*member) {
    for (std::size_t i = 0; i < N; ++i) {
        visit(numbered(pattern, static_cast<int>(i) + 1), screen.*(rows[i].*member));
    }
}

}  // namespace framework
