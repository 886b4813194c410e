// The director owns the frame loop, the running scene, the view and the three
// engine services (actions, timers, events). The order of a frame is decided
// here and nowhere else:
//   1. every running action takes its step, then every particle effect;
//   2. the timers that fall due fire, in arming order;
//   3. a running fade advances, and when it is over the old scene is released.
// Time counts the same for actions and timers, so an action and a timer of the
// same length started together end in the same frame, the action first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/action_manager.h"
#include "engine/event_dispatcher.h"
#include "engine/gl_view.h"
#include "engine/layer.h"
#include "engine/scheduler.h"

namespace engine {

class ParticleSystem;

/// Makes the scene a scene change goes to; null when its screen could not be built.
using SceneFactory = std::function<RefPtr<Scene>()>;

/// What the engine's own containers hold and the room they have taken, so a
/// long run can be checked for growth.
struct EngineFootprint {
    size_t actions = 0;
    size_t timers = 0;
    size_t listeners = 0;
    size_t particle_systems = 0;
    /// Elements all the containers have room for.
    size_t capacity = 0;
};

/// A fade through black between two scenes.
struct Fade {
    RefPtr<Scene> outgoing;
    RefPtr<Scene> incoming;
    double elapsed = 0;
    double duration = 0;
    /// Opacity of the black layer: up over the first half, down over the second.
    int black_opacity() const;
    /// The scene under the black layer: the old one for the first half, then the new one.
    Scene* shown() const;
};

class Director {
public:
    /// The director, made on first use.
    static Director& instance();
    /// The director if it exists (nodes ask this while the process winds down).
    static Director* existing();
    /// Ends everything: scenes released, actions, timers and listeners dropped.
    static void reset();
    ~Director();

    void set_view(RefPtr<GLView> view) { view_ = std::move(view); }
    GLView* view() const { return view_.get(); }
    /// The visible size in design units (zero with no view).
    Size visible_size() const;
    void set_display_stats(bool on) { display_stats_ = on; }
    bool display_stats() const { return display_stats_; }
    void set_animation_interval(double interval) { interval_ = interval; }
    double animation_interval() const { return interval_; }

    /// Runs the first scene, or replaces the running one at once.
    void run_with_scene(RefPtr<Scene> scene);
    /// Asks for a fade of `duration` s to the scene `make_scene` builds.
    ///
    /// With no fade running, the scene is built at once and the fade starts.
    /// While one runs, a change asked by the outgoing scene is dropped (the
    /// player has already left it); one asked by the incoming scene (or by no
    /// scene) is kept and carried out when the running fade ends. Only the
    /// first kept request counts. Returns true when a fade started now.
    bool request_scene_change(Node* requester, SceneFactory make_scene, double duration);
    /// The running scene (during a fade, still the old one).
    Scene* running_scene() const { return running_.get(); }
    /// The fade under way, or null.
    const Fade* fade() const { return fade_ ? fade_.get() : nullptr; }
    /// What is shown now: the running scene, or the fade's scene under the black.
    Scene* shown_scene() const;

    void start_animation() { animating_ = true; }
    void stop_animation() { animating_ = false; }
    bool is_animating() const { return animating_; }
    /// Runs one frame of `animation_interval()` s; nothing while stopped.
    void draw_frame();
    std::uint64_t frames() const { return frames_; }

    ActionManager& actions() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& dispatcher() { return dispatcher_; }
    /// What the actions, timers, listeners and particle effects take now.
    EngineFootprint footprint() const;
    /// A view pixel position in GL space.
    Vec2 convert_to_gl(Vec2 view) const;
    /// Delivers a touch event at a view pixel position (y down), kept within one
    /// screen's size beyond each edge of the view; NaN or infinite is dropped.
    void handle_touch(TouchPhase phase, int id, Vec2 view);
    /// Delivers a key press or release.
    void handle_key(int key, bool pressed) { dispatcher_.dispatch_key(key, pressed); }

    /// Ends the actions, timers and listeners of a node that is going away.
    void forget_node(Node* node);
    void add_particle_system(ParticleSystem* system);
    void remove_particle_system(ParticleSystem* system);

private:
    Director() = default;
    void start_fade(RefPtr<Scene> incoming, double duration);
    void finish_fade();

    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    std::unique_ptr<Fade> fade_;
    SceneFactory deferred_;
    double deferred_duration_ = 0;
    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    std::vector<ParticleSystem*> particles_;
    double interval_ = 1.0 / 60;
    std::uint64_t frames_ = 0;
    bool animating_ = true;
    bool display_stats_ = false;
};

}  // namespace engine
