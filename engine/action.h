// Timed actions that change a node frame by frame. Time is counted as the
// scheduler counts it: an action started between frames has run n frames'
// worth of time after n frames, and ends in the frame its duration is reached.
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace engine {

/// Tolerance for "the duration has been reached", shared by actions and timers
/// so that an action and a timer of the same length end in the same frame.
inline constexpr double kTimeEpsilon = 1e-6;

/// True once `elapsed` has reached `duration`.
inline bool time_reached(double elapsed, double duration) {
    return elapsed >= duration - kTimeEpsilon;
}

/// Something that runs on a node over time.
class Action : public Ref {
public:
    /// Binds the action to its node and takes its start values.
    virtual void start(Node* target) { target_ = target; }
    /// Advances the action by dt seconds.
    virtual void step(double dt) = 0;
    /// True when the action has nothing more to do.
    virtual bool is_done() const = 0;
    Node* target() const { return target_; }

protected:
    Node* target_ = nullptr;
};

/// An action with a duration, driven by its progress t from 0 to 1.
class FiniteAction : public Action {
public:
    explicit FiniteAction(double duration) : duration_(duration) {}
    void start(Node* target) override;
    void step(double dt) override;
    bool is_done() const override { return time_reached(elapsed_, duration_); }
    /// Sets the node's properties for progress t (eased actions pass t outside 0..1).
    virtual void update(double t) = 0;
    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }

private:
    double duration_;
    double elapsed_ = 0;
};

/// Move-to: from the position at the start to a point, in a straight line.
RefPtr<FiniteAction> move_to(double duration, Vec2 to);
/// Scale-to: scale X and Y from their start values to the targets.
RefPtr<FiniteAction> scale_to(double duration, float sx, float sy);
inline RefPtr<FiniteAction> scale_to(double duration, float s) { return scale_to(duration, s, s); }
/// Rotate-to: to an absolute angle, the shorter way round.
RefPtr<FiniteAction> rotate_to(double duration, float degrees);
/// Rotate-by: adds an angle over the duration.
RefPtr<FiniteAction> rotate_by(double duration, float degrees);
/// Fade-in: opacity from its start value to 255.
RefPtr<FiniteAction> fade_in(double duration);
/// Fade-out: opacity from its start value to 0.
RefPtr<FiniteAction> fade_out(double duration);
/// Sequence: the actions one after the other.
RefPtr<FiniteAction> sequence(std::vector<RefPtr<FiniteAction>> actions);
/// Repeat-forever: runs the action again each time it ends, until stopped.
RefPtr<Action> repeat_forever(RefPtr<FiniteAction> action);
/// Ease sine-in: progress mapped through 1 - cos(t pi / 2).
RefPtr<FiniteAction> ease_sine_in(RefPtr<FiniteAction> action);
/// Ease back in-out: pulls back, rushes through, overshoots by about 10 % and settles.
RefPtr<FiniteAction> ease_back_in_out(RefPtr<FiniteAction> action);
/// Frame animation: shows the image files in turn, `delay` s each, `loops` times,
/// keeping the last frame. The node must be a sprite.
RefPtr<FiniteAction> frame_animation(std::vector<std::string> frames, double delay, int loops);

/// The sine-in easing curve.
double ease_sine_in_curve(double t);
/// The back in-out easing curve with overshoot 1.70158 x 1.525.
double ease_back_in_out_curve(double t);
/// The turn from one angle to another the shorter way, in [-180, 180].
float shortest_turn(float from, float to);

}  // namespace engine
