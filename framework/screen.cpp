/*
 * Builds screens and wires them to the event dispatcher. scene_of runs create_screen and wraps the
 * result in a scene, or passes its null on. The listeners are lambdas that forward to the screen
 * and are registered with it as their target, the same handle by which pause_input and
 * resume_input reach them.
 */
#include "framework/screen.h"

#include "engine/event_dispatcher.h"
#include "framework/scene_flow.h"

namespace framework {

engine::RefPtr<engine::Layer> create_screen(engine::RefPtr<engine::Layer> screen,
                                            std::string_view screen_class) {
    if (!screen->init()) {
        engine::log("screen %.*s could not be built", static_cast<int>(screen_class.size()),
                    screen_class.data());
        return nullptr;
    }
    // Set only after init(), so init() cannot rely on it. go_back and go_forward find the screen's
    // flow row by this name.
    screen->set_class_name(std::string(screen_class));
    // The hook is optional and sees a screen that is built and named; a failed build returns
    // before it.
    if (engine::hooks().screen_constructed) engine::hooks().screen_constructed(*screen);
    return screen;
}

engine::RefPtr<engine::Scene> scene_of(engine::RefPtr<engine::Layer> screen,
                                       std::string_view screen_class) {
    screen = create_screen(std::move(screen), screen_class);
    if (!screen) return nullptr;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->add_child(screen.get(), 0);
    return scene;
}

Design begin_level_screen(engine::Layer* screen, bool back_key) {
    if (back_key) go_back_on_back_key(screen);
    return Design::of_view();
}

void visit_int_fields(const engine::Layer::IntVisitor& visit,
                      std::initializer_list<IntField> fields) {
    for (const IntField& f : fields) visit(f.name, *f.value);
}

void visit_numbered_int(const engine::Layer::IntVisitor& visit, const char* pattern, int number,
                        int value) {
    visit(numbered(pattern, number), value);
}

void listen_for_keys(engine::Layer* screen) {
    auto listener = engine::KeyListener::create();
    // The lambda keeps a bare pointer, so the listener must not fire once the screen is gone.
    listener->on_key_released = [screen](int key) { screen->on_key_released(key); };
    engine::Director::instance().dispatcher().add_listener(listener, screen);
}

void go_back_on_back_key(engine::Layer* screen) {
    auto listener = engine::KeyListener::create();
    listener->on_key_released = [screen](int key) {
        // go_back does nothing when the screen's flow row names no back screen.
        if (key == engine::kKeyBack) go_back(screen);
    };
    engine::Director::instance().dispatcher().add_listener(listener, screen);
}

void listen_for_touches(engine::Layer* screen) {
    auto listener = engine::TouchListener::create();
    listener->swallow_touches = false;
    listener->on_touch_began = [screen](const engine::Touch& t) {
        return screen->on_touch_began(t);
    };
    listener->on_touch_moved = [screen](const engine::Touch& t) { screen->on_touch_moved(t); };
    listener->on_touch_ended = [screen](const engine::Touch& t) { screen->on_touch_ended(t); };
    engine::Director::instance().dispatcher().add_listener(listener, screen);
}

engine::Vec2 touch_location(const engine::Layer* screen, const engine::Touch& touch) {
    // View (y down) to GL (y up) to the screen's own space, as every touch goes.
    return screen->convert_to_node_space(
        engine::Director::instance().convert_to_gl(touch.view_location));
}

void log_touch_up(engine::Vec2 point) {
    engine::log("x==>%f,y==>%f", static_cast<double>(point.x), static_cast<double>(point.y));
}

// A touch-up during the pause is lost, so a caller that pauses in mid-drag must let go of the held
// tool itself, as Incision::cut_move_hide does.
void pause_input(engine::Layer* screen) {
    engine::Director::instance().dispatcher().pause_target(screen);
}

void resume_input(engine::Layer* screen) {
    engine::Director::instance().dispatcher().resume_target(screen);
}

}  // namespace framework
