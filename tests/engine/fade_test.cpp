// The fade change between two screens: 0.5 s through black with dispatch off,
// both screens running, the old one released at the end, and scene changes
// asked for while a fade is under way.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine_fixture.h"

namespace {

using engine_test::EngineTest;
using Log = std::vector<std::string>;

/// A timer key of its own for each of a screen's timers.
engine::TimerKey timer(unsigned char n) {
    // Only the first byte is set from n, so timer(1) and timer(2) are different keys and two
    // timers of one screen stay apart.
    engine::TimerKey key;
    key.bytes[0] = n;
    return key;
}

// A screen that counts itself, hears touches and keys, and writes to the test's log.
class CountedScreen : public engine::Layer {
public:
    // The log and the counter are held by reference and the destructor writes to both, so they
    // must outlive the screen.
    CountedScreen(std::string name, Log& log, int& alive)
        : name(std::move(name)), log_(log), alive_(alive) {
        ++alive_;
        auto touch = engine::TouchListener::create();
        // Returning true takes the touch; the tests expect an "up" to follow each "down".
        touch->on_touch_began = [this](const engine::Touch&) {
            note("down");
            return true;
        };
        touch->on_touch_ended = [this](const engine::Touch&) { note("up"); };
        auto keys = engine::KeyListener::create();
        keys->on_key_released = [this](int) { note("key"); };
        // Both listeners are registered under this layer. A test counts on exactly two per screen,
        // so adding a third here changes its expected number.
        engine::Director::instance().dispatcher().add_listener(touch, this);
        engine::Director::instance().dispatcher().add_listener(keys, this);
    }
    // The "released" line is written when the screen is destroyed, so its place in the log shows
    // when the last reference went.
    ~CountedScreen() override {
        --alive_;
        note("released");
    }
    void note(const std::string& what) { log_.push_back(name + " " + what); }

    const std::string name;

private:
    Log& log_;
    int& alive_;
};

class FadeTest : public EngineTest {
protected:
    /// What a screen does while it is built (arm timers, start actions).
    using Build = std::function<void(CountedScreen&)>;

    /// A scene factory for a screen called `name`.
    engine::SceneFactory screen(const std::string& name, Build build = {}) {
        // Nothing is built or logged until the returned factory is called, so a missing "built"
        // line shows that a request never got as far as building. The name and the callback are
        // copied into the factory, which may run long after this call returns.
        return [this, name, build] {
            ++built;
            log.push_back(name + " built");
            auto scene = engine::Scene::create();
            auto layer = engine::make_ref<CountedScreen>(name, log, alive);
            scene->add_child(layer.get());
            if (build) build(*layer);
            return scene;
        };
    }
    /// The screen of a scene made by screen().
    static CountedScreen* screen_of(engine::Scene* scene) {
        // The cast is unchecked: it holds only while the scene's first child is a CountedScreen,
        // as in the scenes that screen() makes.
        if (!scene || scene->children().empty()) return nullptr;
        return static_cast<CountedScreen*>(scene->children().front().get());
    }
    static std::string name_of(engine::Scene* scene) {
        CountedScreen* s = screen_of(scene);
        return s ? s->name : "(none)";
    }
    /// Starts the game on `name`, then fades from it to `next`.
    void start_and_fade(const std::string& name, engine::SceneFactory next) {
        // The second pair of parentheses builds the first scene at once, whereas `next` is handed
        // to the director unbuilt.
        director().run_with_scene(screen(name)());
        first = screen_of(director().running_scene());
        ASSERT_TRUE(director().request_scene_change(first, std::move(next), 0.5));
    }
    // One whole touch and one key release: with dispatch on, a screen logs "down", "up" and "key"
    // for it.
    void touch_and_key() {
        director().dispatcher().dispatch_touch(engine::TouchPhase::began, {});
        director().dispatcher().dispatch_touch(engine::TouchPhase::ended, {});
        director().dispatcher().dispatch_key(engine::kKeyBack, false);
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    Log log;
    int alive = 0;
    int built = 0;
    // A plain pointer that does not keep the screen alive, so it must not be followed once a fade
    // has released that screen.
    CountedScreen* first = nullptr;
};

TEST_F(FadeTest, NoTouchOrKeyReachesEitherScreenForTheWholeHalfSecond) {
    start_and_fade("old", screen("new"));
    // The checks come before each step, so they see the state after 0 to 29 frames; the 30th step
    // ends the fade.
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FALSE(director().dispatcher().is_enabled()) << "frame " << frame;
        touch_and_key();
        frames(1);
    }
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_TRUE(director().dispatcher().is_enabled());
    // Thirty rounds of input have left no line, so input during a fade is dropped and not held
    // back for the new screen.
    EXPECT_EQ(log, (Log{"old built", "new built", "old released"}));
    touch_and_key();
    EXPECT_EQ(log,
              (Log{"old built", "new built", "old released", "new down", "new up", "new key"}));
}

// The opacity is read before each step: 0 at frame 0, 238 at frame 14, 255 at frame 15 and 17 at
// frame 29. A reading at frame 30 is not possible, because the fade is gone by then.
TEST_F(FadeTest, TheBlackLayerFadesInThenOut) {
    start_and_fade("old", screen("new"));
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_NE(director().fade(), nullptr);
        // 17 a frame: 255 over the first 15 frames, back to 0 over the last 15.
        EXPECT_EQ(director().fade()->black_opacity(), 17 * std::min(frame, 30 - frame))
            << "frame " << frame;
        frames(1);
    }
    EXPECT_EQ(director().fade(), nullptr);
}

TEST_F(FadeTest, TheShownSceneSwapsAtAQuarterSecond) {
    start_and_fade("old", screen("new"));
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(name_of(director().shown_scene()), frame < 15 ? "old" : "new")
            << "frame " << frame;
        // The old scene is the running one until the fade is over.
        EXPECT_EQ(name_of(director().running_scene()), "old") << "frame " << frame;
        frames(1);
    }
    EXPECT_EQ(name_of(director().shown_scene()), "new");
    EXPECT_EQ(name_of(director().running_scene()), "new");
}

TEST_F(FadeTest, TheNewScreensActionsAndTimersRunFromTheStart) {
    // The move covers 100 in 0.5 s, so 15 frames bring it to 50, and the 0.25 s timer is due by
    // the same frame. Both hold only if the new screen runs while it is still hidden behind the
    // old one.
    start_and_fade("old", screen("new", [](CountedScreen& s) {
                       s.run_action(engine::move_to(0.5, {100, 0}));
                       s.schedule_once(
                           engine::TimerKey{}, [&s](float) { s.note("timer"); }, 0.25f);
                   }));
    // The new scene is not the running one yet, so it is reached through the fade. The pointer
    // stays good afterwards because that scene then becomes the running one.
    CountedScreen* incoming = screen_of(director().fade()->incoming.get());
    frames(15);
    EXPECT_TRUE(logged("new timer"));
    EXPECT_NEAR(incoming->position().x, 50, 1e-3);
    frames(15);
    EXPECT_EQ(director().fade(), nullptr);
    // Compared exactly, unlike the halfway position: a finished move must land on its target
    // without rounding left over.
    EXPECT_EQ(incoming->position().x, 100);
}

TEST_F(FadeTest, TheOldScreenKeepsRunningAndIsReleasedWhenTheFadeEnds) {
    director().run_with_scene(screen("old", [](CountedScreen& s) {
        s.schedule(
            engine::TimerKey{}, [&s](float) { s.note("tick"); }, 0.1f);
        s.run_action(engine::rotate_by(1.0, 60));
    })());
    first = screen_of(director().running_scene());
    ASSERT_TRUE(director().request_scene_change(first, screen("new"), 0.5));
    frames(15);
    // 60 degrees in 1 s gives 15 degrees after a quarter of a second.
    EXPECT_NEAR(first->rotation(), 15, 1e-3);
    frames(14);
    EXPECT_EQ(alive, 2);
    frames(1);
    EXPECT_EQ(alive, 1);
    // A tick every 0.1 s falls on frames 6, 12, 18, 24 and 30. The fifth shares the fade's last
    // frame, so the old screen's timers still run in that frame before it is released.
    EXPECT_EQ(std::count(log.begin(), log.end(), "old tick"), 5);
    EXPECT_EQ(log.back(), "old released");
    // Nothing of the old screen is left behind: only the new screen's two listeners.
    EXPECT_EQ(director().scheduler().size(), 0u);
    EXPECT_EQ(director().dispatcher().size(), 2u);
    // Another second would add ten ticks if the timer had outlived its screen.
    frames(60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "old tick"), 5);
}

TEST_F(FadeTest, AChangeAskedByTheOutgoingScreenDuringTheFadeIsDropped) {
    start_and_fade("old", screen("new"));
    // Due after about 6 of the fade's 30 frames, while `first` is still alive to ask. The request
    // must return false.
    first->schedule_once(
        engine::TimerKey{},
        [this](float) {
            EXPECT_FALSE(director().request_scene_change(first, screen("third"), 0.5));
        },
        0.1f);
    // Two seconds leave time for a third screen to appear if the request had been kept for later.
    frames(120);
    EXPECT_FALSE(logged("third built"));
    EXPECT_EQ(name_of(director().running_scene()), "new");
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_EQ(alive, 1);
}

TEST_F(FadeTest, AChangeAskedByTheIncomingScreenIsCarriedOutWhenTheFadeEnds) {
    // Both requests fall inside the first fade, at about frames 6 and 12. The first is kept until
    // that fade ends; the second is dropped, which shows as no "fourth built" line in the log.
    start_and_fade(
        "first", screen("second", [this](CountedScreen& s) {
            // The second screen moves on at once, and then once more.
            s.schedule_once(
                timer(1),
                [this, &s](float) { director().request_scene_change(&s, screen("third"), 0.5); },
                0.1f);
            s.schedule_once(
                timer(2),
                [this, &s](float) { director().request_scene_change(&s, screen("fourth"), 0.5); },
                0.2f);
        }));
    std::vector<std::string> shown;
    // Frames count from 1 here and are read after the step, so the swap already shows at frame 15.
    for (int frame = 1; frame <= 90; ++frame) {
        frames(1);
        ASSERT_NE(director().shown_scene(), nullptr) << "frame " << frame;
        shown.push_back(name_of(director().shown_scene()));
        // The request was made long before this frame, yet the third screen must not be built
        // while the first fade still runs.
        if (frame == 29) {
            EXPECT_FALSE(logged("third built"));
        }
        if (frame == 30) {
            // The first fade is over and the second one starts straight away.
            EXPECT_TRUE(logged("first released"));
            EXPECT_TRUE(logged("third built"));
            ASSERT_NE(director().fade(), nullptr);
            EXPECT_EQ(name_of(director().fade()->incoming.get()), "third");
            EXPECT_FALSE(director().dispatcher().is_enabled());
        }
    }
    for (int frame = 1; frame <= 90; ++frame) {
        // The second fade covers frames 31 to 60, so its swap comes at 30 + 15 = 45.
        const char* expected = frame < 15 ? "first" : frame < 45 ? "second" : "third";
        EXPECT_EQ(shown[static_cast<size_t>(frame - 1)], expected) << "frame " << frame;
    }
    // The order matters: the first screen is released before the third is built, so no more than
    // two screens exist at once.
    EXPECT_EQ(log, (Log{"first built", "second built", "first released", "third built",
                        "second released"}));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_TRUE(director().dispatcher().is_enabled());
}

TEST_F(FadeTest, AFadeStartedByATimerLastsThirtyMoreFrames) {
    director().run_with_scene(screen("old")());
    first = screen_of(director().running_scene());
    first->schedule_once(
        engine::TimerKey{},
        [this](float) { director().request_scene_change(first, screen("new"), 0.5); }, 0.5f);
    // The 0.5 s timer fires on the 30th frame. The opacity is still 0 after it, so the frame that
    // starts a fade does not count towards its length.
    frames(30);
    ASSERT_NE(director().fade(), nullptr);
    EXPECT_EQ(director().fade()->black_opacity(), 0);
    frames(29);
    EXPECT_NE(director().fade(), nullptr);
    frames(1);
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_EQ(name_of(director().running_scene()), "new");
}

TEST_F(FadeTest, EndingTheEngineDuringAFadeReleasesBothScreens) {
    start_and_fade("old", screen("new"));
    frames(10);
    EXPECT_EQ(alive, 2);
    // No fade frame follows the reset, so both screens must be released by the reset itself. The
    // counter belongs to the test and can still be read.
    engine::Director::reset();
    EXPECT_EQ(alive, 0);
}

}  // namespace
