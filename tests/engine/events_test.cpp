// Touch and key events: claiming, pausing a screen's listeners, switching
// dispatch off, and listeners that live and die with their node.
#include <limits>
#include <string>
#include <vector>

#include "engine/gl_view.h"
#include "engine_fixture.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine_test::EngineTest;

using Log = std::vector<std::string>;

// A screen whose touch and key listeners write "<name> <event>" to a shared log.
class ListeningLayer : public engine::Layer {
public:
    // claims is captured by value because the parameter is gone by the time a touch arrives. The
    // handlers hold a bare this, which relies on the listeners going away with the layer.
    ListeningLayer(std::string name, Log& log, bool claims) : name_(std::move(name)), log_(log) {
        touch = engine::TouchListener::create();
        touch->on_touch_began = [this, claims](const engine::Touch& t) {
            note("down", t);
            return claims;
        };
        touch->on_touch_moved = [this](const engine::Touch& t) { note("move", t); };
        touch->on_touch_ended = [this](const engine::Touch& t) { note("up", t); };
        touch->on_touch_cancelled = [this](const engine::Touch& t) { note("cancel", t); };
        keys = engine::KeyListener::create();
        keys->on_key_pressed = [this](int key) {
            log_.push_back(name_ + " press " + std::to_string(key));
        };
        keys->on_key_released = [this](int key) {
            log_.push_back(name_ + " release " + std::to_string(key));
        };
        auto& dispatcher = engine::Director::instance().dispatcher();
        // Both listeners are tied to this node, which decides their order, whether they are paused
        // and how long they live. Each layer therefore adds two to the dispatcher's size().
        dispatcher.add_listener(touch, this);
        dispatcher.add_listener(keys, this);
    }

    // Public so that a test can swap a handler or set swallow_touches on a layer that is already
    // registered.
    engine::RefPtr<engine::TouchListener> touch;
    engine::RefPtr<engine::KeyListener> keys;

private:
    // Touch 0 is written without its number: "screen down" for id 0, "screen down #2" for id 2.
    void note(const char* what, const engine::Touch& t) {
        log_.push_back(name_ + " " + what + (t.id ? " #" + std::to_string(t.id) : ""));
    }
    std::string name_;
    // One log shared by all the layers of a test, so its order shows who heard an event first.
    Log& log_;
};

class EventsTest : public EngineTest {
protected:
    /// A layer added to the running scene at z.
    ListeningLayer* add(const std::string& name, bool claims = true, int z = 0) {
        // The local reference ends on return and leaves the scene as the owner. The bare pointer
        // handed back is good only while the layer stays in the scene, unless the caller takes a
        // reference of its own.
        auto layer = engine::make_ref<ListeningLayer>(name, log, claims);
        scene->add_child(layer.get(), z);
        return layer.get();
    }
    void touch(TouchPhase phase, int id = 0) {
        // Goes straight to the dispatcher, past the director's handling of positions. The spot is
        // the same every time; only the phase and the id matter to these tests.
        dispatcher().dispatch_touch(phase, engine::Touch{id, {10, 10}, {10, 10}});
    }
    void down(int id = 0) { touch(TouchPhase::began, id); }
    void move(int id = 0) { touch(TouchPhase::moved, id); }
    void up(int id = 0) { touch(TouchPhase::ended, id); }
    void key(int code, bool pressed) { dispatcher().dispatch_key(code, pressed); }
    static engine::EventDispatcher& dispatcher() { return director().dispatcher(); }

    void SetUp() override {
        EngineTest::SetUp();
        // Listeners hear only while their node is in the running scene, so the scene has to run
        // before a test sends anything.
        scene = engine::Scene::create();
        director().run_with_scene(scene);
    }

    engine::RefPtr<engine::Scene> scene;
    Log log;
};

TEST_F(EventsTest, TouchDownClaimsAndTheClaimantHearsMoveAndUp) {
    add("below", true);
    add("above", false);  // added later: it is on top and hears the down first
    down();
    move();
    up();
    move();  // the touch is over
    EXPECT_EQ(log, (Log{"above down", "below down", "below move", "below up"}));
}

TEST_F(EventsTest, ATouchNobodyClaimedGoesNowhere) {
    // The handler returns false, so no one holds the touch and its move and up have no receiver.
    add("screen", false);
    down();
    move();
    up();
    EXPECT_EQ(log, Log{"screen down"});
}

TEST_F(EventsTest, EachTouchIsClaimedOnItsOwn) {
    add("screen");
    down(1);
    down(2);
    move(2);
    // Ends touch 1 only. The move of touch 1 that follows is lost, while touch 2 stays claimed
    // until its own up.
    up(1);
    move(1);
    up(2);
    EXPECT_EQ(log, (Log{"screen down #1", "screen down #2", "screen move #2", "screen up #1",
                        "screen up #2"}));
}

TEST_F(EventsTest, ASwallowingListenerKeepsItsTouchesFromTheOnesBelow) {
    add("below");
    // The flag is set after the listener was registered, so the dispatcher has to look at it when
    // the touch comes. "below" would claim too, yet it doesn't even hear the down.
    add("above")->touch->swallow_touches = true;
    down();
    up();
    EXPECT_EQ(log, (Log{"above down", "above up"}));
}

TEST_F(EventsTest, TheTopmostNodeHearsFirst) {
    // Added in an order that differs from z: by order of adding alone, "middle" would hear first
    // and "top" last.
    add("top", false, 5);
    add("bottom", false, -1);
    add("middle", false, 0);
    down();
    EXPECT_EQ(log, (Log{"top down", "middle down", "bottom down"}));
}

TEST_F(EventsTest, APauseDropsTheMoveAndUpOfATouchClaimedBeforeIt) {
    ListeningLayer* screen = add("screen");
    down();
    dispatcher().pause_target(screen);
    EXPECT_TRUE(dispatcher().is_target_paused(screen));
    move();
    up();
    // A pause covers the node's key listener as well as its touch listener, so this release is
    // lost too.
    key(engine::kKeyBack, false);
    dispatcher().resume_target(screen);
    // Dropped, not queued: nothing arrives on resume, and that touch is over.
    move();
    EXPECT_EQ(log, Log{"screen down"});
    // A new touch after the resume is claimed and ended as usual; only the old one was given up.
    down();
    up();
    EXPECT_EQ(log, (Log{"screen down", "screen down", "screen up"}));
}

TEST_F(EventsTest, OneResumeUndoesAnyNumberOfPauses) {
    ListeningLayer* screen = add("screen");
    // Pausing is a state and not a count: three pauses need one resume, not three.
    for (int i = 0; i < 3; ++i) dispatcher().pause_target(screen);
    dispatcher().resume_target(screen);
    EXPECT_FALSE(dispatcher().is_target_paused(screen));
    down();
    key(engine::kKeyBack, false);
    // The 6 in the expected lines is the value of engine::kKeyBack, which the layer writes as a
    // plain number.
    EXPECT_EQ(log, (Log{"screen down", "screen release 6"}));
}

TEST_F(EventsTest, APauseAffectsOnlyThatNodesListeners) {
    ListeningLayer* paused = add("paused");
    add("other");
    dispatcher().pause_target(paused);
    down();
    up();
    key(engine::kKeyBack, false);
    EXPECT_EQ(log, (Log{"other down", "other up", "other release 6"}));
}

TEST_F(EventsTest, SwitchingDispatchOffDropsEverything) {
    add("screen");
    down(1);  // claimed before the fade
    dispatcher().set_enabled(false);
    // Touch 2 begins while dispatch is off, so no one ever claims it, and its move stays unheard
    // even after dispatch is back on.
    down(2);
    move(1);
    up(1);
    move(2);
    key(engine::kKeyBack, true);
    key(engine::kKeyBack, false);
    dispatcher().set_enabled(true);
    // Touch 1 ended while dispatch was off, so no one holds it any more.
    move(1);
    up(1);
    move(2);
    EXPECT_EQ(log, Log{"screen down #1"});
}

TEST_F(EventsTest, KeyPressAndReleaseReachTheKeyListeners) {
    add("one");
    add("two");
    // Keys are not claimed as touches are: every listener hears both the press and the release,
    // the layer added last first.
    key(engine::kKeyBack, true);
    key(engine::kKeyBack, false);
    key(82, false);
    EXPECT_EQ(log, (Log{"two press 6", "one press 6", "two release 6", "one release 6",
                        "two release 82", "one release 82"}));
}

TEST_F(EventsTest, ListenersDieWithTheirNode) {
    ListeningLayer* screen = add("screen");
    add("stays");
    // Two layers with a touch and a key listener each. Removing one layer takes both of its
    // listeners away.
    EXPECT_EQ(dispatcher().size(), 4u);
    scene->remove_child(screen);  // the last owner lets go
    EXPECT_EQ(dispatcher().size(), 2u);
    down();
    key(engine::kKeyBack, false);
    EXPECT_EQ(log, (Log{"stays down", "stays release 6"}));
}

TEST_F(EventsTest, ANodeThatGoesAwayInItsOwnHandlerIsSafe) {
    ListeningLayer* doomed = add("doomed", false);
    add("below", true, -1);
    // The handler claims the touch but its node has left the scene by then, so the claim counts
    // for nothing and the touch goes on to "below".
    doomed->touch->on_touch_began = [this, doomed](const engine::Touch&) {
        log.push_back("doomed down");
        // Lets go of the layer while its own handler is still running, so nothing after this may
        // use doomed.
        scene->remove_child(doomed);
        return true;
    };
    down();
    move();
    up();
    EXPECT_EQ(log, (Log{"doomed down", "below down", "below move", "below up"}));
    EXPECT_EQ(dispatcher().size(), 2u);
}

TEST_F(EventsTest, AHandlerMaySendAnEventOfItsOwn) {
    ListeningLayer* top = add("top", false, 2);
    add("middle", false, 1);
    add("bottom", true, 0);
    top->touch->on_touch_began = [this](const engine::Touch&) {
        log.push_back("top down");
        // The key event runs through all three layers before the touch goes on to "middle", which
        // is why the releases stand between "top down" and "middle down" in the log.
        key(engine::kKeyBack, false);
        return false;
    };
    down();
    up();
    EXPECT_EQ(log, (Log{"top down", "top release 6", "middle release 6", "bottom release 6",
                        "middle down", "bottom down", "bottom up"}));
}

TEST_F(EventsTest, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    auto other_scene = engine::Scene::create();
    auto elsewhere = engine::make_ref<ListeningLayer>("elsewhere", log, true);
    other_scene->add_child(elsewhere.get());
    auto loose = engine::make_ref<ListeningLayer>("loose", log, true);  // in no tree at all
    ListeningLayer* detached = add("detached");
    // Must be taken before remove_child. Without it the layer would be destroyed, and the test
    // would show a dead listener instead of a living one outside the tree.
    engine::RefPtr<engine::Node> keep(detached);
    scene->remove_child(detached);
    down();
    up();
    key(engine::kKeyBack, false);
    // The message is evaluated only when the check fails, and then the log has a first entry to
    // show.
    EXPECT_TRUE(log.empty()) << log.front();
    // Once its scene runs, the screen hears.
    director().run_with_scene(other_scene);
    down();
    EXPECT_EQ(log, Log{"elsewhere down"});
}

TEST_F(EventsTest, ADeepChildsListenerHearsWhileItsSceneRuns) {
    auto holder = engine::Node::create();
    scene->add_child(holder.get());
    // The layer registers its listeners in its constructor, before it has a parent, so whether it
    // is in the running scene can't be settled at registration.
    auto inner = engine::make_ref<ListeningLayer>("inner", log, true);
    holder->add_child(inner.get());
    down();
    EXPECT_EQ(log, Log{"inner down"});
}

}  // namespace

namespace {

// Where the director puts touches that come from outside at any position.
class TouchRange : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto view = engine::GLView::create("test", {768, 1024});
        // The design size equals the view size, so nothing is scaled and only y is turned over: a
        // touch at y = 24 from the top arrives at 1024 - 24 = 1000.
        view->set_design_resolution_size(768, 1024, engine::ResolutionPolicy::fixed_height);
        director().set_view(view);
        scene = engine::Scene::create();
        director().run_with_scene(scene);
        auto layer = engine_test::TestLayer::create();
        scene->add_child(layer.get());
        auto listener = engine::TouchListener::create();
        listener->on_touch_began = [this](const engine::Touch& t) {
            seen.push_back(t.location);
            // Claims the touch, since otherwise the ended phase would not reach the listener and
            // seen would get one entry instead of two.
            return true;
        };
        listener->on_touch_ended = [this](const engine::Touch& t) { seen.push_back(t.location); };
        director().dispatcher().add_listener(listener, layer.get());
    }
    engine::RefPtr<engine::Scene> scene;
    std::vector<Vec2> seen;
};

TEST_F(TouchRange, KeepsTouchesWithinOneScreenBeyondEachEdge) {
    struct Case {
        Vec2 view;
        Vec2 gl;
    };
    // With a 768 x 1024 screen the range is -768 to 1536 in x and -1024 to 2048 in y. View y 1500
    // becomes 1024 - 1500 = -476 and is kept, while -1e10 turns into a huge positive y and is held
    // at 2048.
    const Case cases[] = {
        {{100, 24}, {100, 1000}},                // on the screen: unchanged
        {{-300, 1500}, {-300, -476}},            // off the screen, within range: unchanged
        {{1e10f, -1e10f}, {1536, 2048}},         // far right and above
        {{-3.4e38f, 3.4e38f}, {-768, -1024}},    // near the float's end, left and below
    };
    for (const Case& c : cases) {
        seen.clear();
        director().handle_touch(TouchPhase::began, 0, c.view);
        // Also releases touch 0, so the next case can begin it afresh under the same id.
        director().handle_touch(TouchPhase::ended, 0, c.view);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], c.gl) << c.view.x << "," << c.view.y;
    }
}

TEST_F(TouchRange, DropsTouchesThatAreNotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad coordinate is enough to drop the touch. Infinity is dropped as well, unlike the huge
    // finite values above, which are moved to the edge of the range.
    for (Vec2 p : {Vec2{nan, 10}, Vec2{10, nan}, Vec2{inf, 10}, Vec2{10, -inf}}) {
        director().handle_touch(TouchPhase::began, 0, p);
    }
    EXPECT_TRUE(seen.empty());
    // One log line for each of the four positions, so a dropped touch leaves a trace.
    EXPECT_EQ(log_lines.size(), 4u);
}

}  // namespace
