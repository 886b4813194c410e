#include "framework/screen.h"

namespace framework {

void listen_for_keys(engine::Layer* screen) {
    auto listener = engine::KeyListener::create();
    listener->on_key_released = [screen](int key) { screen->on_key_released(key); };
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

void pause_input(engine::Layer* screen) {
    engine::Director::instance().dispatcher().pause_target(screen);
}

void resume_input(engine::Layer* screen) {
    engine::Director::instance().dispatcher().resume_target(screen);
}

}  // namespace framework
