// The timer rule as the screens rely on it: one-shot timers keyed by method,
// arming order within a frame, repeating timers, and timers armed from a
// callback.
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using engine_test::EngineTest;

// A screen with a few timer callbacks that write down the frame they ran in.
class TimerScreen : public engine::Layer {
public:
    static engine::RefPtr<TimerScreen> create() { return engine::make_ref<TimerScreen>(); }

    void alpha(float) { note("alpha"); }
    void beta(float) { note("beta"); }
    void gamma(float) { note("gamma"); }
    /// Arms itself again, half a second on, every time it runs.
    void again(float) {
        note("again");
        schedule_once(&TimerScreen::again, 0.5f);
    }
    /// Arms `alpha` for one frame later.
    void chain(float) {
        note("chain");
        schedule_once(&TimerScreen::alpha, static_cast<float>(engine_test::kFrame));
    }

    struct Call {
        std::string name;
        std::uint64_t frame;
    };
    std::vector<Call> calls;
    /// The frames in which `name` ran.
    std::vector<std::uint64_t> frames_of(const std::string& name) const {
        std::vector<std::uint64_t> out;
        for (const Call& c : calls) {
            if (c.name == name) out.push_back(c.frame);
        }
        return out;
    }

private:
    void note(const char* name) { calls.push_back({name, engine::Director::instance().frames()}); }
};

using Frames = std::vector<std::uint64_t>;

class SchedulerTest : public EngineTest {
protected:
    engine::RefPtr<TimerScreen> screen = TimerScreen::create();
};

// The delays the screens use, and the frame each must fire in.
struct DelayCase {
    float delay;
    std::uint64_t frame;
};

class OneShotDelay : public SchedulerTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(OneShotDelay, FiresOnceInTheFrameItsDelayIsReached) {
    const DelayCase c = GetParam();
    screen->schedule_once(&TimerScreen::alpha, c.delay);
    frames(static_cast<int>(c.frame) - 1);
    EXPECT_TRUE(screen->calls.empty()) << "fired early";
    frames(1);
    frames(300);
    EXPECT_EQ(screen->frames_of("alpha"), Frames{c.frame});
}

INSTANTIATE_TEST_SUITE_P(ScreenDelays, OneShotDelay,
                         ::testing::Values(DelayCase{1.0f / 60, 1}, DelayCase{0.1f, 6},
                                           DelayCase{0.25f, 15}, DelayCase{0.5f, 30},
                                           DelayCase{1.5f, 90}, DelayCase{2.0f, 120},
                                           DelayCase{4.0f, 240}));

TEST_F(SchedulerTest, RearmingAPendingTimerChangesNothing) {
    screen->schedule_once(&TimerScreen::alpha, 1.0f);
    frames(30);
    // Every move event of a drag arms the same timer again; the first delay stands.
    screen->schedule_once(&TimerScreen::alpha, 0.1f);
    screen->schedule_once(&TimerScreen::alpha, 5.0f);
    frames(1);
    screen->schedule_once(&TimerScreen::alpha, 0.1f);
    frames(200);
    EXPECT_EQ(screen->frames_of("alpha"), Frames{60});
}

TEST_F(SchedulerTest, AfterItRanItCanBeArmedAgain) {
    screen->schedule_once(&TimerScreen::alpha, 0.5f);
    frames(30);
    ASSERT_FALSE(director().scheduler().is_scheduled(screen.get(),
                                                     engine::TimerKey::of(&TimerScreen::alpha)));
    screen->schedule_once(&TimerScreen::alpha, 0.5f);
    frames(60);
    EXPECT_EQ(screen->frames_of("alpha"), (Frames{30, 60}));
}

TEST_F(SchedulerTest, ACallbackCanArmItsOwnTimerAgain) {
    screen->schedule_once(&TimerScreen::again, 0.5f);
    frames(91);
    // Armed inside frame 30, the new delay counts from frame 31 on.
    EXPECT_EQ(screen->frames_of("again"), (Frames{30, 60, 90}));
}

TEST_F(SchedulerTest, TimersDueInTheSameFrameRunInArmingOrder) {
    screen->schedule_once(&TimerScreen::gamma, 1.0f);
    frames(30);
    screen->schedule_once(&TimerScreen::beta, 0.5f);
    screen->schedule_once(&TimerScreen::alpha, 0.5f);
    frames(30);
    ASSERT_EQ(screen->calls.size(), 3u);
    EXPECT_EQ(screen->calls[0].name, "gamma");
    EXPECT_EQ(screen->calls[1].name, "beta");
    EXPECT_EQ(screen->calls[2].name, "alpha");
    for (const auto& call : screen->calls) EXPECT_EQ(call.frame, 60u) << call.name;
}

TEST_F(SchedulerTest, ArmingOrderHoldsAcrossNodes) {
    auto other = TimerScreen::create();
    std::vector<std::string> order;
    // The same method on two nodes is two timers.
    screen->schedule_once(
        engine::TimerKey::of(&TimerScreen::alpha), [&](float) { order.push_back("screen"); }, 0.5f);
    other->schedule_once(
        engine::TimerKey::of(&TimerScreen::alpha), [&](float) { order.push_back("other"); }, 0.5f);
    screen->schedule_once(
        engine::TimerKey::of(&TimerScreen::beta), [&](float) { order.push_back("screen beta"); },
        0.5f);
    frames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"screen", "other", "screen beta"}));
}

TEST_F(SchedulerTest, RepeatingTimerFirstRunsOneIntervalAfterArming) {
    frames(10);
    screen->schedule(&TimerScreen::alpha, 0.25f);
    frames(60);
    EXPECT_EQ(screen->frames_of("alpha"), (Frames{25, 40, 55, 70}));
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsPeriodOverALongRun) {
    screen->schedule(&TimerScreen::alpha, 0.25f);
    frames(6000);
    const Frames fired = screen->frames_of("alpha");
    ASSERT_EQ(fired.size(), 400u);
    EXPECT_EQ(fired.back(), 6000u);
}

TEST_F(SchedulerTest, ATickBetweenFramesRunsInTheFirstFrameAtOrAfterIt) {
    // The temperature reading ticks every 0.08 s, 4.8 frames.
    screen->schedule(&TimerScreen::alpha, 0.08f);
    frames(240);
    const Frames fired = screen->frames_of("alpha");
    ASSERT_EQ(fired.size(), 50u);
    EXPECT_EQ(fired[0], 5u);
    EXPECT_EQ(fired[4], 24u);    // 0.4 s is a whole frame
    EXPECT_EQ(fired[43], 212u);  // the 44th tick, at 3.52 s
    for (size_t i = 1; i < fired.size(); ++i) {
        ASSERT_GE(fired[i] - fired[i - 1], 4u);
        ASSERT_LE(fired[i] - fired[i - 1], 5u);
    }
}

TEST_F(SchedulerTest, ATimerArmedInACallbackStartsCountingNextFrame) {
    screen->schedule_once(&TimerScreen::chain, 0.5f);
    frames(40);
    EXPECT_EQ(screen->frames_of("chain"), Frames{30});
    // One frame long, armed during frame 30: it has run one frame's worth in frame 31.
    EXPECT_EQ(screen->frames_of("alpha"), Frames{31});
}

TEST_F(SchedulerTest, TimersEndWithTheirNode) {
    bool ran = false;
    {
        auto doomed = TimerScreen::create();
        doomed->schedule_once(
            engine::TimerKey::of(&TimerScreen::alpha), [&](float) { ran = true; }, 0.1f);
        doomed->schedule(
            engine::TimerKey::of(&TimerScreen::beta), [&](float) { ran = true; }, 0.1f);
    }
    frames(30);
    EXPECT_FALSE(ran);
    EXPECT_EQ(director().scheduler().size(), 0u);
}

TEST_F(SchedulerTest, ACallbackThatEndsAnotherDueTimerStopsIt) {
    std::vector<std::string> order;
    auto victim = TimerScreen::create();
    screen->schedule_once(
        engine::TimerKey::of(&TimerScreen::alpha),
        [&](float) {
            order.push_back("first");
            director().scheduler().unschedule_all(victim.get());
        },
        0.5f);
    victim->schedule_once(
        engine::TimerKey::of(&TimerScreen::alpha), [&](float) { order.push_back("victim"); }, 0.5f);
    frames(60);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(SchedulerTest, NothingCountsWhileTheFrameLoopIsStopped) {
    screen->schedule_once(&TimerScreen::alpha, 0.5f);
    frames(20);
    // The app went to the background.
    director().stop_animation();
    frames(600);
    EXPECT_TRUE(screen->calls.empty());
    director().start_animation();
    frames(9);
    EXPECT_TRUE(screen->calls.empty());
    frames(1);
    EXPECT_EQ(screen->calls.size(), 1u);
}

}  // namespace
