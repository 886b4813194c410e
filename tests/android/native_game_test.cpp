// The game as the Android host's callbacks drive it, in-process: when it
// launches, how a frame is stepped, which touches and keys reach it and what
// pause and resume do, with the renderer replaced by one that counts.
#include "android/native_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "android/event_relay.h"
#include "android/frame_renderer.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/hooks.h"
#include "engine/log.h"

namespace {

using native_game::Game;
using Events = std::vector<std::string>;

struct RendererCalls {
    int contexts = 0;
    int draws = 0;
    int launched_draws = 0;
    int width = 0, height = 0;
};

class CountingRenderer : public native_game::FrameRenderer {
public:
    explicit CountingRenderer(RendererCalls& calls) : calls_(calls) {}
    void context_created() override { ++calls_.contexts; }
    void surface_resized(int width, int height) override {
        calls_.width = width;
        calls_.height = height;
    }
    void draw(const engine::Director* director) override {
        ++calls_.draws;
        if (director) ++calls_.launched_draws;
    }

private:
    RendererCalls& calls_;
};

class NativeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::set_root(SURGERY_ASSET_DIR);
        relay.install();
        relay.set_sink([this](std::string_view kind, std::string_view text) {
            events.push_back(std::string(kind) + " " + std::string(text));
        });
        game = std::make_unique<Game>(std::make_unique<CountingRenderer>(renderer),
                                      [this] { return now; });
    }

    void TearDown() override {
        game.reset();
        engine::hooks() = engine::Hooks{};
        engine::set_debug_log_sink({});
        engine::set_android_log_sink({});
        engine::Assets::set_observer(nullptr);
        engine::Audio::set_backend(nullptr);
    }

    /// Loaded, given a context and a 384 x 512 surface, and stepped at 1/60 s.
    void launch() {
        game->start(nullptr);
        game->surface_created();
        game->surface_changed(384, 512);
        game->set_fixed_step(1.0 / 60);
        events.clear();
    }

    void draw(int frames) {
        for (int i = 0; i < frames; ++i) game->draw_frame();
    }

    bool saw(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event) return true;
        }
        return false;
    }

    native_game::EventRelay relay;
    Events events;
    RendererCalls renderer;
    double now = 100;
    std::unique_ptr<Game> game;
};

TEST_F(NativeGameTest, LaunchingWaitsForTheFirstSurfaceSizeAndHappensOnce) {
    game->start(nullptr);
    EXPECT_EQ(events, Events{"android_log debug main native_start"});
    game->surface_created();
    game->draw_frame();
    EXPECT_FALSE(game->launched());
    EXPECT_EQ(renderer.draws, 1);
    EXPECT_EQ(renderer.launched_draws, 0);

    game->surface_changed(384, 512);
    EXPECT_TRUE(game->launched());
    EXPECT_TRUE(saw("construct HelloWorld"));
    EXPECT_TRUE(saw("running HelloWorld"));
    EXPECT_TRUE(saw("music play loop bg 02.mp3"));
    const engine::GLView* view = engine::Director::instance().view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame_size().width, 384);
    EXPECT_EQ(view->frame_size().height, 512);

    // A new size or a new context later touches the GL side only.
    events.clear();
    game->surface_changed(512, 384);
    game->surface_created();
    game->start(nullptr);
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(renderer.contexts, 2);
    EXPECT_EQ(renderer.width, 512);
    EXPECT_EQ(view, engine::Director::instance().view());
}

TEST_F(NativeGameTest, ASurfaceWithNoPixelsIsRefusedAndLaunchesNothing) {
    game->start(nullptr);
    events.clear();
    game->surface_changed(0, 512);
    game->surface_changed(384, -1);
    EXPECT_FALSE(game->launched());
    EXPECT_EQ(events, (Events{"log surface of 0x512 pixels refused",
                              "log surface of 384x-1 pixels refused"}));
}

TEST_F(NativeGameTest, AFrameStepsTheMeasuredTimeInWholeGameFramesAndNeverMuchMore) {
    launch();
    game->set_fixed_step(0);
    const struct {
        double seconds;
        std::uint64_t frames;  // game frames run by the draw after that much time
    } cases[] = {
        {0, 0},  // the first measured frame only starts the clock
        {1.0 / 60, 1}, {0.05, 3}, {0.008, 0}, {0.009, 1},  // with what the frame before left over
        {10, 4},                                           // a stall is not played out
        {1.0 / 60, 1}, {-5, 0},                            // a clock that goes back steps nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        now += c.seconds;
        const std::uint64_t before = game->frames();
        game->draw_frame();
        EXPECT_EQ(game->frames() - before, c.frames);
    }
}

TEST_F(NativeGameTest, AFixedStepRunsOneGameFramePerDrawWhateverTheClockSays) {
    launch();
    for (double seconds : {0.0, 3.0, 1.0 / 600}) {
        now += seconds;
        const std::uint64_t before = game->frames();
        draw(3);
        EXPECT_EQ(game->frames() - before, 3u) << seconds;
    }
    // Half a game frame a draw runs a game frame every second draw.
    game->set_fixed_step(1.0 / 120);
    const std::uint64_t before = game->frames();
    draw(6);
    EXPECT_EQ(game->frames() - before, 3u);
}

TEST(TouchPhase, AndroidActionsBecomeTheEnginesPhases) {
    using engine::TouchPhase;
    const struct {
        int action;
        std::optional<TouchPhase> phase;
    } cases[] = {
        {0, TouchPhase::began}, {5, TouchPhase::began}, {2, TouchPhase::moved},
        {1, TouchPhase::ended}, {6, TouchPhase::ended}, {3, TouchPhase::cancelled},
        {4, std::nullopt},      {7, std::nullopt},      {8, std::nullopt},
        {-1, std::nullopt},     {261, std::nullopt},  // an unmasked pointer-down of pointer 1
    };
    for (const auto& c : cases) EXPECT_EQ(native_game::touch_phase(c.action), c.phase) << c.action;
}

TEST_F(NativeGameTest, TouchesReachTheGameInViewPixelsAndBadOnesAreRefused) {
    // Before launch there is no game to touch.
    game->start(nullptr);
    events.clear();
    game->touch(1, 0, 10, 10);
    EXPECT_EQ(events, Events{});

    game->surface_created();
    game->surface_changed(384, 512);
    game->set_fixed_step(1.0 / 60);
    draw(30);
    events.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    game->touch(0, 0, nan, 10);
    game->touch(1, 0, 10, -inf);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("log touch refused: pointer 0 at (nan, 10)", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("log touch refused: pointer 0 at (10, -inf)", 0), 0u) << events[1];

    // The title writes every lift in design units: half-size pixels count double, y up.
    events.clear();
    game->touch(0, 0, 50, 112);
    game->touch(2, 0, 60, 112);
    game->touch(1, 0, 100, 112);
    game->touch(5, 3, 20, 12);
    game->touch(6, 3, 20, 12);
    game->touch(7, 3, 20, 12);
    EXPECT_EQ(events,
              (Events{"log x==>200.000000,y==>800.000000", "log x==>40.000000,y==>1000.000000"}));

    // On a wider surface the view is drawn centred, and a finger is taken so.
    game->surface_changed(768, 512);
    events.clear();
    game->touch(0, 0, 192 + 100, 112);
    game->touch(1, 0, 192 + 100, 112);
    EXPECT_EQ(events, Events{"log x==>200.000000,y==>800.000000"});
}

TEST_F(NativeGameTest, OnlyTheBackKeyReachesTheGame) {
    launch();
    draw(30);
    for (int key : {3, 6, 66, 111}) game->key_up(key);
    EXPECT_EQ(events, Events{});
    // The title hands the back key to the host, which this process lacks.
    game->key_up(native_game::kKeycodeBack);
    EXPECT_EQ(events, Events{"log Failed to find static method id of BackButtonClicked"});
}

TEST_F(NativeGameTest, PauseStopsTheGameAndItsSoundAndResumeDoesNotPlayTheTimeAway) {
    launch();
    game->set_fixed_step(0);
    game->draw_frame();
    now += 0.5;
    game->draw_frame();
    const std::uint64_t before = game->frames();

    game->pause();
    game->pause();  // a second pause is the same pause
    EXPECT_EQ(events, (Events{"music pause", "sound pause_all"}));
    now += 0.1;
    draw(3);
    EXPECT_EQ(game->frames(), before);
    EXPECT_GE(renderer.launched_draws, 5) << "a paused game is still drawn";

    events.clear();
    now += 60;
    game->resume();
    game->resume();
    EXPECT_EQ(events, (Events{"music resume", "sound resume_all"}));
    game->draw_frame();
    EXPECT_EQ(game->frames(), before);
    now += 1.0 / 60;
    game->draw_frame();
    EXPECT_EQ(game->frames(), before + 1);
}

TEST_F(NativeGameTest, PauseAndResumeBeforeLaunchChangeNothing) {
    game->start(nullptr);
    events.clear();
    game->pause();
    game->resume();
    game->key_up(native_game::kKeycodeBack);
    EXPECT_EQ(events, Events{});
}

}  // namespace
