// Observers of what the engine does, for front ends and the simulator's trace.
// Every hook is optional; the engine works the same with none installed.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class Layer;
class Scene;

struct Hooks {
    /// A screen's construction has returned true.
    std::function<void(const Layer& screen)> screen_constructed;
    /// A screen is being destroyed.
    std::function<void(std::string_view screen_class)> screen_released;
    /// A fade to `incoming` starts.
    std::function<void(Scene& incoming)> fade_started;
    /// A scene has become the running one.
    std::function<void(Scene& scene)> scene_running;
};

/// The engine's one set of hooks.
Hooks& hooks();

}  // namespace engine
