/*
 * Owns the running scene and the fade to the next one, and drives each frame: actions, then
 * particle systems, then timers, then the fade. Time moves by a set interval per frame, not by a
 * clock. During a fade the dispatcher is disabled and running_ still holds the old scene;
 * finish_fade() swaps it. One further scene change can wait in deferred_ until then.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>

#include "engine/hooks.h"
#include "engine/log.h"
#include "engine/particle_system.h"

namespace engine {
namespace {
// Kept beside the owner because unique_ptr::reset() empties itself before deleting: while
// ~Director() runs, nodes being released still reach the director through this pointer, and
// instance() does not create a second one.
Director* g_director = nullptr;
std::unique_ptr<Director>& owner() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

// Rises to full black at the halfway point and falls again, hiding the swap made by shown(). With
// a duration of 1, elapsed 0.25 gives 0.25 / 0.5 = 0.5, so 128, and 0.75 gives the same. A zero
// duration stays clear.
int Fade::black_opacity() const {
    const double half = duration / 2;
    if (half <= 0) return 0;
    const double k = elapsed < half ? elapsed / half : (duration - elapsed) / half;
    return static_cast<int>(std::lround(std::clamp(k, 0.0, 1.0) * 255));
}

Scene* Fade::shown() const {
    return time_reached(elapsed, duration / 2) ? incoming.get() : outgoing.get();
}

Director& Director::instance() {
    if (!g_director) {
        owner().reset(new Director());
        g_director = owner().get();
    }
    return *g_director;
}

Director* Director::existing() { return g_director; }

void Director::reset() { owner().reset(); }

Director::~Director() {
    // Scenes go first, while their nodes can still ask for the director.
    deferred_ = nullptr;
    fade_.reset();
    running_.reset();
    actions_.clear();
    scheduler_.clear();
    dispatcher_.clear();
    g_director = nullptr;
}

Size Director::visible_size() const { return view_ ? view_->visible_size() : Size{}; }

Vec2 Director::convert_to_gl(Vec2 view) const { return view_ ? view_->convert_to_gl(view) : view; }

void Director::handle_touch(TouchPhase phase, int id, Vec2 view) {
    // Must come before the clamp, which would let a NaN through because every comparison with it
    // is false.
    if (!std::isfinite(view.x) || !std::isfinite(view.y)) {
        log("touch dropped: its position is not a number");
        return;
    }
    // A touch is kept within one screen's size beyond each edge of the view:
    // still far enough out to miss everything on the screen, but near enough
    // that nothing a screen adds or scales it by can overflow or lose the
    // precision it needs to bring a dragged tool back.
    if (view_) {
        const Size frame = view_->frame_size();
        // A frame 480 wide keeps x between -480 and 960.
        view.x = std::clamp(view.x, -frame.width, 2 * frame.width);
        view.y = std::clamp(view.y, -frame.height, 2 * frame.height);
    }
    dispatcher_.dispatch_touch(phase, Touch{id, view, convert_to_gl(view)});
}

Scene* Director::shown_scene() const { return fade_ ? fade_->shown() : running_.get(); }

void Director::run_with_scene(RefPtr<Scene> scene) {
    if (!scene) return;
    running_ = std::move(scene);
    if (hooks().scene_running) hooks().scene_running(*running_);
}

// Returns true only when a fade starts now; a first scene shown directly, a queued request and a
// dropped one all return false.
bool Director::request_scene_change(Node* requester, SceneFactory make_scene, double duration) {
    if (fade_) {
        Node* root = requester ? requester->root() : nullptr;
        if (root && root == fade_->outgoing.get()) {
            log("scene change dropped: its screen is already being left");
        } else if (deferred_) {
            log("scene change dropped: another one is waiting for the fade to end");
        } else {
            // The factory is stored uncalled, so the waiting scene is not built until the current
            // fade has ended and released its old scene.
            deferred_ = std::move(make_scene);
            deferred_duration_ = duration;
        }
        return false;
    }
    RefPtr<Scene> scene = make_scene ? make_scene() : nullptr;
    if (!scene) return false;
    if (!running_) {
        run_with_scene(std::move(scene));
        return false;
    }
    start_fade(std::move(scene), duration);
    return true;
}

void Director::start_fade(RefPtr<Scene> incoming, double duration) {
    fade_ = std::make_unique<Fade>();
    fade_->outgoing = running_;
    fade_->incoming = std::move(incoming);
    fade_->duration = duration;
    dispatcher_.set_enabled(false);
    if (hooks().fade_started) hooks().fade_started(*fade_->incoming);
}

void Director::finish_fade() {
    // Emptying fade_ first lets the deferred request below start its own fade instead of being
    // queued again.
    std::unique_ptr<Fade> done = std::move(fade_);
    running_ = done->incoming;
    dispatcher_.set_enabled(true);
    done.reset();  // releases the old scene and its screen
    if (hooks().scene_running) hooks().scene_running(*running_);
    if (deferred_) {
        SceneFactory next = std::move(deferred_);
        deferred_ = nullptr;
        request_scene_change(nullptr, std::move(next), deferred_duration_);
    }
}

void Director::draw_frame() {
    if (!animating_) return;
    ++frames_;
    // A fade that starts during this frame's timers is not advanced by it.
    Fade* fade_at_start = fade_.get();
    actions_.update(interval_);
    // Indexed, with the size read on each turn, so the loop survives the vector reallocating if an
    // update adds a system.
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->update(static_cast<float>(interval_));
    scheduler_.update(interval_);
    if (fade_ && fade_.get() == fade_at_start) {
        fade_->elapsed += interval_;
        if (time_reached(fade_->elapsed, fade_->duration)) finish_fade();
    }
}

// Clears the node from all three registries that refer to it by pointer; particle systems are
// removed separately, through remove_particle_system().
void Director::forget_node(Node* node) {
    actions_.remove_all(node);
    scheduler_.unschedule_all(node);
    dispatcher_.remove_listeners(node);
}

EngineFootprint Director::footprint() const {
    EngineFootprint f;
    f.actions = actions_.size();
    f.timers = scheduler_.size();
    f.listeners = dispatcher_.size();
    f.particle_systems = particles_.size();
    f.capacity = actions_.capacity() + scheduler_.capacity() + dispatcher_.capacity() +
                 particles_.capacity();
    return f;
}

void Director::add_particle_system(ParticleSystem* system) { particles_.push_back(system); }

void Director::remove_particle_system(ParticleSystem* system) { std::erase(particles_, system); }

}  // namespace engine
