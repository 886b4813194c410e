// The frame order: actions, then particle effects, then timers, so that an
// action and a timer of the same length end in the same frame, the action
// first; and the running scene.
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::Vec2;
using engine_test::EngineTest;
// Steps the director a counted number of frames and checks what actions, particle effects and
// timers see of one another within a frame. Callbacks store what they saw in local variables or
// fields, and the checks follow once the frames have run. Starting values such as -1 or 0 mean
// that a callback has not fired yet. The later tests leave timing aside and look at which scene
// runs, how a change request is answered, and how the view sets the visible size.
class DirectorTest : public EngineTest {};

// A layer whose timer callback notes the tool's position and action count before it moves the
// tool, so the test can tell which of the two ran first.
class PutHomeScreen : public engine::Layer {
public:
    static engine::RefPtr<PutHomeScreen> create() { return engine::make_ref<PutHomeScreen>(); }
    // Plain pointer, not an owner: the screen's child list and the test's handle keep the sprite
    // alive.
    engine::Sprite* tool = nullptr;
    Vec2 seen;
    int actions_seen = -1;
    /// Ends the tool's move: the tool goes back to its home.
    void move_over(float) {
        seen = tool->position();
        actions_seen = tool->number_of_running_actions();
        tool->set_position(kHome);
    }
    static constexpr Vec2 kHome{100, 100};
};

TEST_F(DirectorTest, ATimerThatEndsAMoveSeesItFinishedAndTheSpriteStaysHome) {
    auto screen = PutHomeScreen::create();
    auto tool = engine::Sprite::create("tool_40x20.png");
    screen->add_child(tool.get());
    screen->tool = tool.get();
    tool->set_position(PutHomeScreen::kHome);
    // Move and timer both last 2 s, or 120 frames. If the timer ran first, the move's final step
    // would come after it and pull the tool from its home back to (600, 800).
    tool->run_action(engine::move_to(2.0, {600, 800}));
    screen->schedule_once(&PutHomeScreen::move_over, 2.0f);
    frames(120);
    EXPECT_EQ(screen->seen, (Vec2{600, 800})) << "the timer ran before the move had ended";
    EXPECT_EQ(screen->actions_seen, 0);
    // One more second shows that no leftover step of the move overrides the home position.
    frames(60);
    EXPECT_EQ(tool->position(), PutHomeScreen::kHome);
}

// The outer timer fires in frame 30 and starts a move and a timer of half a second each. Neither
// may count frame 30 itself, so both end in frame 60.
TEST_F(DirectorTest, AMoveAndATimerStartedInACallbackStillEndTogether) {
    auto tool = engine::Sprite::create("tool_40x20.png");
    int left_when_due = -1;
    std::uint64_t due_in = 0;
    tool->schedule_once(
        engine::TimerKey{},
        [&](float) {
            // Both start counting with the next frame.
            tool->run_action(engine::move_to(0.5, {10, 10}));
            // A key different from the outer timer's default one keeps the two timers of this node
            // apart.
            engine::TimerKey key;
            key.bytes[0] = 1;
            tool->schedule_once(
                key,
                [&](float) {
                    left_when_due = tool->number_of_running_actions();
                    // Holds the number of the frame in which the inner timer fired, not a length
                    // of time.
                    due_in = director().frames();
                },
                0.5f);
        },
        0.5f);
    // One frame before the end the move must still be running, which rules out an early finish.
    frames(59);
    EXPECT_EQ(tool->number_of_running_actions(), 1);
    frames(1);
    EXPECT_EQ(due_in, 60u);
    EXPECT_EQ(left_when_due, 0);
    EXPECT_EQ(tool->position(), (Vec2{10, 10}));
}

class SameLength : public EngineTest, public ::testing::WithParamInterface<int> {};

// The action takes its length as a double and the timer as a float. Lengths such as 6 / 60 = 0.1 s
// have no exact binary form, so both have to absorb the rounding and still end in frame n, not one
// before or after.
TEST_P(SameLength, AnActionAndATimerOfNFramesBothEndInFrameN) {
    const int n = GetParam();
    const double seconds = n / 60.0;
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(engine::move_to(seconds, {1, 1}));
    std::uint64_t fired_in = 0;
    sprite->schedule_once(
        engine::TimerKey{}, [&](float) { fired_in = director().frames(); },
        static_cast<float>(seconds));
    // Stopping one frame short catches an early end; the single frame after it catches a late one.
    frames(n - 1);
    EXPECT_EQ(sprite->number_of_running_actions(), 1) << "the action ended early";
    EXPECT_EQ(fired_in, 0u) << "the timer fired early";
    frames(1);
    EXPECT_EQ(sprite->number_of_running_actions(), 0);
    EXPECT_EQ(sprite->position(), (Vec2{1, 1}));
    EXPECT_EQ(fired_in, static_cast<std::uint64_t>(n));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SameLength, ::testing::Values(1, 6, 15, 30, 60, 90, 120, 240));

TEST_F(DirectorTest, TheGamesSinglePrecisionIntervalKeepsActionsAndTimersTogether) {
    // The game sets the interval as a float, 0.016666668 s.
    director().set_animation_interval(1.0f / 60);
    auto sprite = engine::Sprite::create("tool_40x20.png");
    // Four seconds are 240 frames, long enough for the float's small excess over 1/60 to add up.
    // Neither side may end in frame 239 because of it.
    sprite->run_action(engine::move_to(4.0, {1, 1}));
    int action_left = -1;
    sprite->schedule_once(
        engine::TimerKey{}, [&](float) { action_left = sprite->number_of_running_actions(); },
        4.0f);
    frames(239);
    EXPECT_EQ(action_left, -1);
    frames(1);
    EXPECT_EQ(action_left, 0);
}

// At 90 particles a second a frame of 1/60 s is worth 1.5 of them, so one whole particle is born.
// The timer is due in that same frame and must already count it.
TEST_F(DirectorTest, ParticleEffectsAreSteppedBeforeTheTimers) {
    engine::ParticleConfig config;
    config.max_particles = 90;
    config.lifespan = 1;  // 90 a second: one in the first frame
    auto effect = engine::ParticleSystem::create(config);
    int seen = -1;
    effect->schedule_once(
        engine::TimerKey{}, [&](float) { seen = effect->particle_count(); },
        static_cast<float>(engine_test::kFrame));
    frames(1);
    EXPECT_EQ(effect->particle_count(), 1);
    EXPECT_EQ(seen, 1) << "the timer ran before the effect took its step";
}

TEST_F(DirectorTest, AStoppedFrameLoopFreezesEverything) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    sprite->run_action(engine::move_to(1.0, {60, 0}));
    frames(30);
    director().stop_animation();
    frames(100);
    // The frame counter stands still as well, and the 100 skipped frames are not made up for
    // later: the move needs its remaining 30 after the restart.
    EXPECT_EQ(director().frames(), 30u);
    EXPECT_NEAR(sprite->position().x, 30, 1e-3);
    director().start_animation();
    frames(30);
    EXPECT_EQ(sprite->position().x, 60);
}

TEST_F(DirectorTest, TheFirstSceneRunsAtOnce) {
    auto scene = engine::Scene::create();
    // False means that no fade was started. With no scene running there is nothing to fade from,
    // so the builder's scene is put in place directly.
    EXPECT_FALSE(director().request_scene_change(
        nullptr, [scene] { return scene; }, 0.5));
    EXPECT_EQ(director().running_scene(), scene.get());
    EXPECT_EQ(director().shown_scene(), scene.get());
    EXPECT_EQ(director().fade(), nullptr);
}

TEST_F(DirectorTest, RunWithSceneReplacesTheRunningSceneAtOnce) {
    auto first = engine::Scene::create();
    auto second = engine::Scene::create();
    director().run_with_scene(first);
    director().run_with_scene(second);
    EXPECT_EQ(director().running_scene(), second.get());
    // The director must let go of the replaced scene; a count above 1 would mean it is still held
    // somewhere.
    EXPECT_EQ(first->reference_count(), 1);  // only this test holds it now
}

TEST_F(DirectorTest, ASceneChangeThatBuildsNothingChangesNothing) {
    auto scene = engine::Scene::create();
    director().run_with_scene(scene);
    // Both a builder that returns null and an absent builder are refused before anything changes:
    // the scene stays, no fade begins and the dispatcher is still enabled.
    EXPECT_FALSE(director().request_scene_change(
        nullptr, [] { return engine::RefPtr<engine::Scene>(); }, 0.5));
    EXPECT_FALSE(director().request_scene_change(nullptr, nullptr, 0.5));
    EXPECT_EQ(director().running_scene(), scene.get());
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_TRUE(director().dispatcher().is_enabled());
}

TEST_F(DirectorTest, TheVisibleSizeIsZeroWithoutAView) {
    EXPECT_EQ(director().visible_size(), (engine::Size{0, 0}));
    director().set_view(engine::GLView::create("test", {1080, 1920}));
    director().view()->set_design_resolution_size(768, 1024,
                                                  engine::ResolutionPolicy::fixed_height);
    // With the height fixed, 1920 pixels show 1024 units, a scale of 1.875. The width follows from
    // the screen as 1080 / 1.875 = 576 and not from the 768 asked for.
    EXPECT_EQ(director().visible_size(), (engine::Size{576, 1024}));
    // A layer covers the visible area.
    auto layer = engine_test::TestLayer::create();
    ASSERT_TRUE(layer->init());
    EXPECT_EQ(layer->content_size(), (engine::Size{576, 1024}));
}

TEST_F(DirectorTest, ALayerWhoseInitIsMadeToFailSaysSo) {
    // The request counts for one init() call only, so the first layer uses it up and the second
    // starts normally.
    engine::Layer::fail_next_init();
    auto first = engine_test::TestLayer::create();
    auto second = engine_test::TestLayer::create();
    EXPECT_FALSE(first->init());
    EXPECT_TRUE(second->init());
}

}  // namespace
