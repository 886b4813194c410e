/*
 * Keeps a process-wide pointer to the application constructed last, which only that object's own
 * destructor clears, and hands the frame interval on to the director.
 */
#include "engine/application.h"

#include "engine/director.h"

namespace engine {
namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

void Application::set_animation_interval(float interval) {
    Director::instance().set_animation_interval(interval);
}

void Application::init_gl_context_attrs() {}

}  // namespace engine
