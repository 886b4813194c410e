/*
 * Changes node properties over time by a progress value that runs from 0 to 1.
 * FiniteAction::step() turns elapsed time into progress and passes it to update(), where the
 * simple actions blend from a value read in start() to their target. Sequence and Ease call
 * update() on the actions they wrap, while RepeatForever steps its inner action. start() must come
 * first, since it sets the node and the starting values.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/sprite.h"

namespace engine {

// Clearing the elapsed time lets the same action run again, which RepeatForever relies on.
void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// Once done, progress is exactly 1, even if the elapsed time is a hair short within the tolerance,
// so the node lands on its target. A duration of 0 finishes on the first step without being
// divided by.
void FiniteAction::step(double dt) {
    elapsed_ += dt;
    const bool done = is_done() || duration_ <= 0;
    update(done ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

double ease_sine_in_curve(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;  // 1 - cos(pi/2) is not exactly 1 in doubles
    return 1 - std::cos(t * 3.14159265358979323846 / 2);
}

double ease_back_in_out_curve(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double s = 1.70158 * 1.525;
    if (t < 0.5) {
        const double u = 2 * t;
        return 0.5 * u * u * ((s + 1) * u - s);
    }
    const double w = 2 * t - 2;
    return 0.5 * (w * w * ((s + 1) * w + s) + 2);
}

// fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
// -340, then +20.
float shortest_turn(float from, float to) {
    // Exactly 180 turns clockwise (+180); -180 stays -180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

namespace {

// Does not clamp t, so an eased action can carry a value past either end.
float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

// The origin is read when the action starts, not when it is made, so in a sequence it moves on
// from wherever the previous action left the node.
class MoveTo final : public FiniteAction {
public:
    MoveTo(double d, Vec2 to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->position();
    }
    void update(double t) override {
        target_->set_position(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }

private:
    Vec2 from_, to_;
};

class ScaleTo final : public FiniteAction {
public:
    ScaleTo(double d, float sx, float sy) : FiniteAction(d), to_x_(sx), to_y_(sy) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_x_ = target->scale_x();
        from_y_ = target->scale_y();
    }
    void update(double t) override {
        target_->set_scale_x(lerp(from_x_, to_x_, t));
        target_->set_scale_y(lerp(from_y_, to_y_, t));
    }

private:
    float from_x_ = 1, from_y_ = 1, to_x_, to_y_;
};

// Rotate-to and rotate-by both turn from the start angle by a fixed amount.
class Rotate final : public FiniteAction {
public:
    Rotate(double d, float degrees, bool absolute)
        : FiniteAction(d), degrees_(degrees), absolute_(absolute) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->rotation();
        // The end angle is start plus turn, which may differ from the requested number by a full
        // circle: from 370 to 350, the start becomes 10, the turn -20 and the end -10.
        if (absolute_) {
            // Reduce the start so repeated spins do not pile up large angles.
            from_ = std::fmod(from_, 360.0f);
            turn_ = shortest_turn(from_, degrees_);
        } else {
            // Not shortened, so rotating by 720 really makes two turns.
            turn_ = degrees_;
        }
    }
    void update(double t) override { target_->set_rotation(lerp(from_, from_ + turn_, t)); }

private:
    float degrees_;
    bool absolute_;
    float from_ = 0, turn_ = 0;
};

class FadeTo final : public FiniteAction {
public:
    FadeTo(double d, int to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->opacity();
    }
    void update(double t) override {
        // Rounded to the nearest step: half way from 255 to 0 is 127.5, which becomes 128.
        target_->set_opacity(static_cast<int>(std::lround(from_ + (to_ - from_) * t)));
    }

private:
    int from_ = 255, to_;
};

// Turns overall progress back into time and finds the child that time falls in. With children of 1
// s and 2 s, progress 0.5 is 1.5 s: the first is finished and the second gets 0.25. One large step
// can finish several children. A finished child is not visited again before the next start(), even
// if an easing makes progress fall.
class Sequence final : public FiniteAction {
public:
    explicit Sequence(std::vector<RefPtr<FiniteAction>> actions)
        : FiniteAction(total(actions)), actions_(std::move(actions)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        current_ = 0;
        started_ = false;
    }
    void update(double t) override {
        const double time = t * duration();
        double begin = 0;
        for (size_t i = 0; i < actions_.size(); ++i) {
            FiniteAction& a = *actions_[i];
            const double end = begin + a.duration();
            // Finished children are skipped, but their durations still count towards where the
            // next one begins.
            if (i >= current_) {
                if (i > current_ || !started_) {
                    current_ = i;
                    started_ = true;
                    a.start(target_);
                }
                if (time_reached(time, end)) {
                    // The child is brought to its exact end before the next one starts, because
                    // the next reads its starting values from the node.
                    a.update(1);
                    current_ = i + 1;
                    started_ = false;
                } else {
                    a.update(a.duration() > 0 ? (time - begin) / a.duration() : 1);
                    return;
                }
            }
            begin = end;
        }
    }

private:
    static double total(const std::vector<RefPtr<FiniteAction>>& actions) {
        double d = 0;
        for (const auto& a : actions) d += a->duration();
        return d;
    }
    std::vector<RefPtr<FiniteAction>> actions_;
    size_t current_ = 0;
    bool started_ = false;
};

// It is an Action but not a FiniteAction, having no duration, so it cannot be put inside a
// sequence or an easing.
class RepeatForever final : public Action {
public:
    explicit RepeatForever(RefPtr<FiniteAction> inner) : inner_(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        inner_->start(target);
    }
    void step(double dt) override {
        inner_->step(dt);
        // A new round starts with whatever time the old one ran over.
        while (inner_->is_done() && inner_->duration() > 0) {
            // With a round of 1 s, reaching 1.15 restarts the inner action and steps it by 0.15,
            // so rounds do not drift. Within the tolerance the excess may be zero or slightly
            // negative; the new round then waits for the next step. An inner duration of 0 never
            // enters this loop, which would otherwise not end.
            const double over = inner_->elapsed() - inner_->duration();
            inner_->start(target_);
            if (over > kTimeEpsilon) {
                inner_->step(over);
            } else {
                break;
            }
        }
    }
    bool is_done() const override { return false; }

private:
    RefPtr<FiniteAction> inner_;
};

class Ease final : public FiniteAction {
public:
    // The base is initialised first, so the duration is read before inner is moved away. Sequence
    // and FrameAnimation depend on the same order.
    Ease(RefPtr<FiniteAction> inner, double (*curve)(double))
        : FiniteAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        inner_->start(target);
    }
    // The inner action is never stepped; its own elapsed time stays at 0 and this action keeps the
    // time. Both curves give exactly 1 at the end, so an overshoot still settles on the target.
    void update(double t) override { inner_->update(curve_(t)); }

private:
    RefPtr<FiniteAction> inner_;
    double (*curve_)(double);
};

class FrameAnimation final : public FiniteAction {
public:
    FrameAnimation(std::vector<std::string> frames, double delay, int loops)
        : FiniteAction(delay * static_cast<double>(frames.size()) * std::max(loops, 1)),
          frames_(std::move(frames)),
          loops_(std::max(loops, 1)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        // No frame has this index, so the first update of each run sets an image.
        shown_ = -1;
    }
    void update(double t) override {
        // The kind is checked before the cast to Sprite below, and an empty list would make the
        // modulo divide by zero.
        if (frames_.empty() || target_->kind() != NodeKind::sprite) return;
        const double slots = static_cast<double>(frames_.size()) * loops_;
        // With 3 frames and 2 loops there are 6 slots: progress 0.5 is slot 3, frame 0 again.
        // Progress 1 would be slot 6, so it is held at 5, which keeps the last frame on show.
        const long slot = std::min(static_cast<long>(std::floor(t * slots + kTimeEpsilon)),
                                   static_cast<long>(slots) - 1);
        const int frame = static_cast<int>(slot % static_cast<long>(frames_.size()));
        if (frame == shown_) return;
        shown_ = frame;
        static_cast<Sprite*>(target_)->set_image(frames_[static_cast<size_t>(frame)]);
    }

private:
    std::vector<std::string> frames_;
    int loops_;
    int shown_ = -1;
};

}  // namespace

RefPtr<FiniteAction> move_to(double d, Vec2 to) { return make_ref<MoveTo>(d, to); }
RefPtr<FiniteAction> scale_to(double d, float sx, float sy) { return make_ref<ScaleTo>(d, sx, sy); }
// Both rotations are one class; the flag decides whether the angle is a destination or an amount
// to add.
RefPtr<FiniteAction> rotate_to(double d, float a) { return make_ref<Rotate>(d, a, true); }
RefPtr<FiniteAction> rotate_by(double d, float a) { return make_ref<Rotate>(d, a, false); }
RefPtr<FiniteAction> fade_in(double d) { return make_ref<FadeTo>(d, 255); }
RefPtr<FiniteAction> fade_out(double d) { return make_ref<FadeTo>(d, 0); }
RefPtr<FiniteAction> sequence(std::vector<RefPtr<FiniteAction>> actions) {
    return make_ref<Sequence>(std::move(actions));
}
RefPtr<Action> repeat_forever(RefPtr<FiniteAction> action) {
    return make_ref<RepeatForever>(std::move(action));
}
RefPtr<FiniteAction> ease_sine_in(RefPtr<FiniteAction> a) {
    return make_ref<Ease>(std::move(a), &ease_sine_in_curve);
}
RefPtr<FiniteAction> ease_back_in_out(RefPtr<FiniteAction> a) {
    return make_ref<Ease>(std::move(a), &ease_back_in_out_curve);
}
// The total time is delay x frames x loops, so 4 frames of 0.1 s shown twice last 0.8 s. A loop
// count below 1 is taken as 1.
RefPtr<FiniteAction> frame_animation(std::vector<std::string> frames, double delay, int loops) {
    return make_ref<FrameAnimation>(std::move(frames), delay, loops);
}

}  // namespace engine
