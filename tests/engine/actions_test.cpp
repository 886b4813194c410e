// Timed actions frame by frame: the easing curves, the shorter-way turn, the
// linear actions, sequences, the hint pulse, frame animations, and stopping.
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "engine/action.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::Vec2;
using engine_test::EngineTest;
// Starts actions on sprites, steps a counted number of frames and compares the sprite's properties
// with hand-worked values. Sixty frames make one second, so frames(15) is a quarter of a
// one-second action. The pure curve and turn functions are checked first on their own; their
// numbers then come back in the tests that run eased moves and rotations on a sprite. Tests that
// need running frames build on the engine fixture, while the pure functions use plain
// parameterised tests. Each running-action count shows whether an action has left its node at the
// end.
class ActionsTest : public EngineTest {};

// One sample of a curve: at time share t from 0 to 1 the curve must give the expected share of the
// way, which may lie below 0 or above 1.
struct CurveCase {
    const char* curve;
    double t;
    double expected;
};

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EasingCurve, MatchesKnownSampleValues) {
    const CurveCase c = GetParam();
    // Only the exact name "sine-in" picks the sine curve; every other name falls through to back
    // in-out, so a third curve needs its own branch here.
    const double got = std::string(c.curve) == "sine-in" ? engine::ease_sine_in_curve(c.t)
                                                         : engine::ease_back_in_out_curve(c.t);
    EXPECT_NEAR(got, c.expected, 1e-6) << c.curve << " at " << c.t;
}

// The sine values are 1 - cos(t * pi / 2), for example 1 - 0.707107 = 0.292893 at 0.5. The back
// in-out samples come in mirrored pairs whose values add up to 1, as -0.099682 and 1.099682 do at
// 0.25 and 0.75. The last pair lies a little further outside 0 to 1 than those two.
INSTANTIATE_TEST_SUITE_P(SampleValues, EasingCurve,
                         ::testing::Values(CurveCase{"sine-in", 0.25, 0.076120},
                                           CurveCase{"sine-in", 0.5, 0.292893},
                                           CurveCase{"sine-in", 0.75, 0.617317},
                                           CurveCase{"back in-out", 0.1, -0.037519},
                                           CurveCase{"back in-out", 0.25, -0.099682},
                                           CurveCase{"back in-out", 0.5, 0.5},
                                           CurveCase{"back in-out", 0.75, 1.099682},
                                           CurveCase{"back in-out", 0.9, 1.037519},
                                           CurveCase{"back in-out", 0.240610, -0.100151},
                                           CurveCase{"back in-out", 0.759390, 1.100151}));

TEST(EasingEnds, AreExactlyZeroAndOne) {
    // 1 - cos(pi/2) is not 1 in doubles; an eased move must still land exactly.
    EXPECT_EQ(engine::ease_sine_in_curve(0), 0.0);
    EXPECT_EQ(engine::ease_sine_in_curve(1), 1.0);
    EXPECT_EQ(engine::ease_back_in_out_curve(0), 0.0);
    EXPECT_EQ(engine::ease_back_in_out_curve(1), 1.0);
}

// The second half of the curve is the first half turned about the point (0.5, 0.5), so f(1 - t)
// must equal 1 - f(t). The step of 0.05 gathers rounding error on the way, which is why the exact
// ends have a test of their own.
TEST(EasingShape, BackInOutIsPointSymmetric) {
    for (double t = 0; t <= 1.0; t += 0.05) {
        EXPECT_NEAR(engine::ease_back_in_out_curve(1 - t), 1 - engine::ease_back_in_out_curve(t),
                    1e-12)
            << t;
    }
}

// Angles in degrees: a node at from is sent to to, and turn is the signed way it should go,
// positive when the angle grows.
struct TurnCase {
    float from;
    float to;
    float turn;
};

class ShortestTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ShortestTurn, GoesTheShorterWay) {
    const TurnCase c = GetParam();
    EXPECT_NEAR(engine::shortest_turn(c.from, c.to), c.turn, 1e-4) << c.from << " -> " << c.to;
}

// 350 to 10 is a plain difference of -340, so the shorter way is +20; 10 to 350 mirrors it with
// -20. A start of 720 counts as 0 and gives 30, not -690. From -30 to 300 the difference of 330
// becomes -30.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ShortestTurn,
                         ::testing::Values(TurnCase{200, 30, -170}, TurnCase{350, 10, 20},
                                           TurnCase{10, 350, -20}, TurnCase{720, 30, 30},
                                           TurnCase{0, 90, 90}, TurnCase{-30, 300, -30},
                                           TurnCase{30, 30, 0}));

class RotateToAction : public EngineTest, public ::testing::WithParamInterface<TurnCase> {};

// The action first brings the start angle within one full turn, then adds the shorter turn without
// wrapping the result. From 350 to 10 the sprite reads 360 halfway and 370 at the end; from 720 to
// 30 it reads 15 and then 30.
TEST_P(RotateToAction, TurnsHalfwayThenLandsOnTheTarget) {
    const TurnCase c = GetParam();
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->set_rotation(c.from);
    sprite->run_action(engine::rotate_to(1.0, c.to));
    frames(30);
    // fmod keeps the sign and drops whole turns, so 720 becomes 0 while 350 stays as it is.
    const float start = std::fmod(c.from, 360.0f);
    EXPECT_NEAR(sprite->rotation(), start + c.turn / 2, 1e-3);
    frames(30);
    EXPECT_NEAR(sprite->rotation(), start + c.turn, 1e-3);
    // Whichever way it got there, it looks like the target.
    EXPECT_NEAR(std::fmod(sprite->rotation() + 720.0f, 360.0f), std::fmod(c.to + 720.0f, 360.0f),
                1e-3);
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, RotateToAction,
                         ::testing::Values(TurnCase{200, 30, -170}, TurnCase{350, 10, 20},
                                           TurnCase{10, 350, -20}, TurnCase{720, 30, 30}));

// One linear action: how to start the sprite, the action, and the property it drives.
struct LinearCase {
    const char* name;
    // The callbacks run inside the test body, so sprite and action are made once the fixture is
    // set up and not while the parameters are being registered.
    std::function<void(engine::Sprite&)> prepare;
    std::function<engine::RefPtr<engine::FiniteAction>()> make;
    std::function<double(const engine::Sprite&)> read;
    // Expected readings after 15, 30 and 60 frames of a one-second action.
    double at_quarter, at_half, at_end;
};

class LinearAction : public EngineTest, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearAction, ChangesItsPropertyInAStraightLineFromTheStartValue) {
    const LinearCase& c = GetParam();
    auto sprite = engine::Sprite::create("tool_40x20.png");
    c.prepare(*sprite);
    sprite->run_action(c.make());
    frames(15);
    // Opacity is a whole number, so a reading on the way may be off by half a step; 0.51 leaves
    // room for that. The end value gets no such room.
    EXPECT_NEAR(c.read(*sprite), c.at_quarter, 0.51) << c.name;
    frames(15);
    EXPECT_NEAR(c.read(*sprite), c.at_half, 0.51) << c.name;
    frames(30);
    EXPECT_DOUBLE_EQ(c.read(*sprite), c.at_end) << c.name;
    // Another half second shows that a finished action no longer writes to its property.
    frames(30);
    EXPECT_DOUBLE_EQ(c.read(*sprite), c.at_end) << c.name << " moved after it ended";
}

// Each action starts from the value the sprite has at that moment. Fade-in goes from 55 to 255, so
// a quarter is 55 + 200 / 4 = 105, and fade-out from 200 gives 150. Rotate-by adds 440 to 30 and
// ends at 470, since the angle is not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Actions, LinearAction,
    ::testing::Values(
        LinearCase{"move-to x", [](engine::Sprite& s) { s.set_position(100, 50); },
                   [] {
                       return engine::move_to(1.0, {500, 450});
                   },
                   [](const engine::Sprite& s) { return double{s.position().x}; }, 200, 300, 500},
        LinearCase{"move-to y", [](engine::Sprite& s) { s.set_position(100, 50); },
                   [] {
                       return engine::move_to(1.0, {500, 450});
                   },
                   [](const engine::Sprite& s) { return double{s.position().y}; }, 150, 250, 450},
        LinearCase{"scale-to x", [](engine::Sprite& s) { s.set_scale(0.75f); },
                   [] { return engine::scale_to(1.0, 1.75f, 0.25f); },
                   [](const engine::Sprite& s) { return double{s.scale_x()}; }, 1.0, 1.25, 1.75},
        LinearCase{"scale-to y", [](engine::Sprite& s) { s.set_scale(0.75f); },
                   [] { return engine::scale_to(1.0, 1.75f, 0.25f); },
                   [](const engine::Sprite& s) { return double{s.scale_y()}; }, 0.625, 0.5, 0.25},
        LinearCase{"rotate-by", [](engine::Sprite& s) { s.set_rotation(30); },
                   [] { return engine::rotate_by(1.0, 440); },
                   [](const engine::Sprite& s) { return double{s.rotation()}; }, 140, 250, 470},
        LinearCase{"fade-in", [](engine::Sprite& s) { s.set_opacity(55); },
                   [] { return engine::fade_in(1.0); },
                   [](const engine::Sprite& s) { return double(s.opacity()); }, 105, 155, 255},
        LinearCase{"fade-out", [](engine::Sprite& s) { s.set_opacity(200); },
                   [] { return engine::fade_out(1.0); },
                   [](const engine::Sprite& s) { return double(s.opacity()); }, 150, 100, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "move-to
        // x" becomes "move_to_x". The names must stay distinct after this replacement.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(ActionsTest, EasedMovesFollowTheirCurvesAndLandExactly) {
    auto slide = engine::Sprite::create("tool_40x20.png");
    auto glide = engine::Sprite::create("tool_40x20.png");
    // The move covers 100 units from 0, so x is the curve's value times 100: -0.099682 at frame 15
    // gives -9.9682 and 1.099682 at frame 45 gives 109.9682.
    slide->run_action(engine::ease_back_in_out(engine::move_to(1.0, {100, 0})));
    glide->run_action(engine::ease_sine_in(engine::move_to(1.0, {100, 0})));
    frames(15);
    // The title pulls back before it slides in.
    EXPECT_NEAR(slide->position().x, -9.9682, 1e-3);
    EXPECT_NEAR(glide->position().x, 7.6120, 1e-3);
    frames(30);
    EXPECT_NEAR(slide->position().x, 109.9682, 1e-3);
    EXPECT_NEAR(glide->position().x, 61.7317, 1e-3);
    frames(15);
    // Exact equality is meant: the last step has to set the target itself, with no rounding left
    // over from the curve.
    EXPECT_EQ(slide->position(), (Vec2{100, 0}));
    EXPECT_EQ(glide->position(), (Vec2{100, 0}));
}

// Back in-out drops to about -0.1 and rises to about 1.1, which unclamped would ask for opacities
// near -25 and 280. Every frame is checked, since the overshoot is gone again by the end.
TEST_F(ActionsTest, FadeEasedOutsideItsRangeStaysWithinOpacity) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->set_opacity(0);
    sprite->run_action(engine::ease_back_in_out(engine::fade_in(1.0)));
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_GE(sprite->opacity(), 0);
        ASSERT_LE(sprite->opacity(), 255);
    }
    EXPECT_EQ(sprite->opacity(), 255);
}

TEST_F(ActionsTest, SequenceRunsItsActionsOneAfterTheOther) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(
        engine::sequence({engine::move_to(0.5, {100, 0}), engine::move_to(0.25, {100, 100}),
                          engine::rotate_by(0.25, 90)}));
    // The three parts take 30, 15 and 15 frames. Frame 15 is halfway through the first, so x is
    // 50.
    frames(15);
    EXPECT_NEAR(sprite->position().x, 50, 1e-3);
    EXPECT_EQ(sprite->position().y, 0);
    frames(15);
    EXPECT_EQ(sprite->position().x, 100);
    // Frame 30 is the border between the two moves: x must have landed exactly, while y gets a
    // small tolerance because the second move may just be starting.
    EXPECT_NEAR(sprite->position().y, 0, 1e-4);
    frames(8);  // the second move starts from where the first ended
    // Eight of the second move's 15 frames are done, so y is about 53.33.
    EXPECT_NEAR(sprite->position().y, 100 * 8 / 15.0, 1e-3);
    EXPECT_EQ(sprite->position().x, 100);
    EXPECT_EQ(sprite->rotation(), 0);
    frames(7);
    EXPECT_EQ(sprite->position(), (Vec2{100, 100}));
    frames(15);
    EXPECT_FLOAT_EQ(sprite->rotation(), 90);
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
}

TEST_F(ActionsTest, HintPulseRepeatsWithAOneSecondPeriod) {
    // The hint pulse on a 9:16 phone: ratios 0.75 and 1, growing by 1.1.
    const float wr = 0.75f, hr = 1.0f;
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->set_scale_x(wr);
    sprite->set_scale_y(hr);
    sprite->run_action(engine::repeat_forever(engine::sequence(
        {engine::scale_to(0.5, 1.1f * wr, 1.1f * hr), engine::scale_to(0.5, wr, hr)})));
    // A minute of repeats brings out drift. One frame lost in a round would shift the x scale by
    // 0.075 / 30 = 0.0025, far more than the tolerance of 0.0001.
    for (int second = 0; second < 60; ++second) {
        frames(15);
        ASSERT_NEAR(sprite->scale_x(), 1.05f * wr, 1e-4) << "second " << second;
        frames(15);
        ASSERT_NEAR(sprite->scale_x(), 1.1f * wr, 1e-4) << "second " << second;
        ASSERT_NEAR(sprite->scale_y(), 1.1f * hr, 1e-4) << "second " << second;
        frames(30);
        ASSERT_NEAR(sprite->scale_x(), wr, 1e-4) << "second " << second;
        ASSERT_NEAR(sprite->scale_y(), hr, 1e-4) << "second " << second;
    }
    // The endless repeat never finishes, so it still counts as running.
    EXPECT_EQ(sprite->number_of_running_actions(), 1);
}

TEST_F(ActionsTest, StoppingAPulseLeavesTheScaleItHadReached) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(engine::repeat_forever(
        engine::sequence({engine::scale_to(0.5, 1.1f), engine::scale_to(0.5, 1.0f)})));
    // Thirty frames grow the sprite to 1.1 and fifteen more bring it halfway back, to 1.05.
    frames(45);
    const float reached = sprite->scale_x();
    EXPECT_NEAR(reached, 1.05f, 1e-4);
    sprite->stop_all_actions();
    frames(60);
    EXPECT_EQ(sprite->scale_x(), reached);
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
}

TEST_F(ActionsTest, FrameAnimationShowsEachFrameInTurnAndKeepsTheLast) {
    auto sprite = engine::Sprite::create("frame_a.png");
    sprite->set_position(300, 200);
    sprite->set_scale(0.5f);
    // Three images of 6 frames each, shown twice, take 36 frames. The second round starts at frame
    // 18, and after frame 36 the last image stays.
    sprite->run_action(
        engine::frame_animation({"frame_a.png", "frame_b.png", "frame_c.png"}, 0.1, 2));
    // 0.1 s is 6 frames; the image changes in the frame its slot begins.
    const struct {
        int frame;
        const char* image;
    } expected[] = {{1, "frame_a.png"},  {5, "frame_a.png"},  {6, "frame_b.png"},
                    {11, "frame_b.png"}, {12, "frame_c.png"}, {18, "frame_a.png"},
                    {24, "frame_b.png"}, {30, "frame_c.png"}, {35, "frame_c.png"},
                    {36, "frame_c.png"}, {90, "frame_c.png"}};
    int done = 0;
    for (const auto& e : expected) {
        // The table holds absolute frame numbers but frames() steps on from the present, so only
        // the difference is run.
        frames(e.frame - done);
        done = e.frame;
        EXPECT_EQ(sprite->image(), e.image) << "frame " << e.frame;
    }
    // The size follows the image now shown, here frame_c.png.
    EXPECT_EQ(sprite->content_size(), (engine::Size{30, 10}));
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
    // Swapping the image keeps everything else.
    EXPECT_EQ(sprite->position(), (Vec2{300, 200}));
    EXPECT_EQ(sprite->scale_x(), 0.5f);
}

TEST_F(ActionsTest, ANodeRunsSeveralActionsAtOnce) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(engine::move_to(1.0, {60, 0}));
    sprite->run_action(engine::fade_out(0.5));
    sprite->run_action(engine::rotate_by(2.0, 180));
    EXPECT_EQ(sprite->number_of_running_actions(), 3);
    // After half a second the move is halfway, the fade has ended and left the count, and the
    // two-second turn has done a quarter of 180 degrees.
    frames(30);
    EXPECT_NEAR(sprite->position().x, 30, 1e-3);
    EXPECT_EQ(sprite->opacity(), 0);
    EXPECT_NEAR(sprite->rotation(), 45, 1e-3);
    EXPECT_EQ(sprite->number_of_running_actions(), 2);
    frames(90);
    EXPECT_EQ(sprite->position().x, 60);
    EXPECT_EQ(sprite->rotation(), 180);
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
}

TEST_F(ActionsTest, StopAllActionsLeavesPropertiesWhereTheyAre) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    auto other = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(engine::move_to(1.0, {100, 100}));
    sprite->run_action(engine::scale_to(1.0, 3.0f));
    other->run_action(engine::move_to(1.0, {100, 100}));
    frames(30);
    sprite->stop_all_actions();
    const Vec2 at = sprite->position();
    EXPECT_NEAR(at.x, 50, 1e-3);
    frames(60);
    EXPECT_EQ(sprite->position(), at);
    // Halfway from scale 1 to 3 the sprite stands at 2 and stays there after the stop.
    EXPECT_NEAR(sprite->scale_x(), 2.0f, 1e-4);
    // The other node's action is not touched.
    EXPECT_EQ(other->position(), (Vec2{100, 100}));
}

// A running action must not keep its node alive. Both actions are unfinished when the only handle
// goes out of scope, and the action list has to be empty at once, before another frame is stepped.
TEST_F(ActionsTest, AnActionEndsWithItsNode) {
    {
        auto doomed = engine::Sprite::create("tool_40x20.png");
        doomed->run_action(engine::repeat_forever(engine::rotate_by(1.0, 360)));
        doomed->run_action(engine::move_to(1.0, {10, 10}));
        frames(10);
    }
    EXPECT_EQ(director().actions().size(), 0u);
    frames(60);  // nothing left to step on a node that is gone
}

}  // namespace
