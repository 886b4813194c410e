// The simulator run in-process: exit statuses, a clean start for every run,
// and touches arriving where a finger on that screen would put them.
#include "driver/simulator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/music.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

namespace {

struct Outcome {
    int status;
    std::string trace;
};

// Each call builds its own Simulator and destroys it on return, which keeps to the rule that one
// may be launched at a time. It is declared after the streams, so they outlive it, and the trace
// is copied out before it is destroyed.
Outcome run(const std::string& script, driver::Options options = {}) {
    std::istringstream in(script);
    std::ostringstream out;
    driver::Simulator simulator(std::move(options));
    const int status = simulator.run(in, out);
    return {status, out.str()};
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Simulator, ScriptToTheEndIsStatusZero) {
    const Outcome r = run("wait 0.5\n\n# nothing else\nstate\n");
    EXPECT_EQ(r.status, driver::Simulator::kFinished);
    EXPECT_EQ(count(r.trace, R"("ev":"state")"), 1u) << r.trace;
}

TEST(Simulator, MalformedLineIsStatusTwoAfterTheLinesBeforeIt) {
    const Outcome r = run("state\nwait 1\ndown 1\nstate\n");
    EXPECT_EQ(r.status, driver::Simulator::kMalformed);
    EXPECT_EQ(count(r.trace, R"("ev":"state")"), 1u) << r.trace;
    // The wait puts the error at t 1.000 and frame 60, so the lines above it have taken effect
    // before the malformed one stops the run.
    EXPECT_NE(r.trace.find(R"({"t":1.000,"f":60,"ev":"error","line":3,"text":"down 1")"), std::string::npos)
        << r.trace;
    // The error is the last line.
    EXPECT_EQ(r.trace.rfind('{'), r.trace.find(R"({"t":1.000,"f":60,"ev":"error")"));
}

TEST(Simulator, EveryRunStartsClean) {
    const std::string script = "wait 2.5\ndown 550.33 325.39\nup 550.33 325.39\nwait 1\nstate\ntree\n";
    const Outcome first = run(script);
    // A different run in between: other start screen, silent, no host methods, other size.
    driver::Options other;
    other.start = "Level_Screen";
    other.music = 0;
    other.host_methods = false;
    other.screen_width = 1080;
    other.screen_height = 1920;
    const Outcome between = run("wait 0.3\ndown 100 100\nbackground\nwait 1\n", other);
    // MUSIC lives outside the simulator object, so the silent run must not leave its 0 behind for
    // the run that follows.
    EXPECT_EQ(MUSIC, 1);
    const Outcome again = run(script);
    // Comparing whole traces needs a run to depend on nothing but its script and options: a
    // wall-clock time or an unseeded random number in the trace would break this.
    EXPECT_EQ(first.trace, again.trace);
    // Shows that the run in between took another course, so it had something of its own to leave
    // behind.
    EXPECT_NE(first.trace, between.trace);
    // The sound ids start from 1 again and frames from 0.
    EXPECT_NE(again.trace.find(R"({"t":0.000,"f":0,"ev":"android_log")"), std::string::npos);
    EXPECT_NE(again.trace.find(R"("file":"Pimple Burst.mp3","loop":false,"id":1})"), std::string::npos);
}

TEST(Simulator, OnlyOneLaunchedAtATime) {
    std::ostringstream a, b;
    driver::Simulator first;
    first.launch(a);
    driver::Simulator second;
    // Constructing a second simulator is allowed; launching it is what throws, and the refusal
    // must leave it fit for the launch that succeeds below.
    EXPECT_THROW(second.launch(b), std::logic_error);
    first.shutdown();
    // The second simulator is still launched when the test ends, so its destructor has to free the
    // place for the next launch in this process.
    EXPECT_NO_THROW(second.launch(b));
}

struct TouchCase {
    int width, height;
    const char* point;  // design units
    const char* logged; // where the screen sees the touch
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.point << " on " << c.width << "x" << c.height; }

class TouchMapping : public testing::TestWithParam<TouchCase> {};

// The title screen logs each touch up where it sees it, in its own coordinates.
TEST_P(TouchMapping, DesignPointLandsOnTheScaledScreen) {
    const TouchCase& c = GetParam();
    driver::Options options;
    options.screen_width = c.width;
    options.screen_height = c.height;
    const Outcome r = run(std::string("down ") + c.point + "\nup " + c.point + "\n", options);
    EXPECT_NE(r.trace.find(std::string(R"("ev":"log","text":")") + c.logged + "\"}"), std::string::npos)
        << r.trace;
}

// Design space is 768 by 1024. A 1536 by 2048 screen has the same shape, so points keep their
// values. On 1080 by 1920 the height still spans 1024 units, a factor of 1.875, which leaves 1080
// / 1.875 = 576 units of width; x is scaled by 576 / 768 = 0.75, so 384 becomes 288. Points
// outside the design area are not clamped.
INSTANTIATE_TEST_SUITE_P(Cases, TouchMapping,
                         testing::Values(TouchCase{768, 1024, "100 200", "x==>100.000000,y==>200.000000"},
                                         TouchCase{1536, 2048, "100 200", "x==>100.000000,y==>200.000000"},
                                         TouchCase{1080, 1920, "384 512", "x==>288.000000,y==>512.000000"},
                                         TouchCase{1080, 1920, "768 0", "x==>576.000000,y==>0.000000"},
                                         TouchCase{768, 1024, "-50 1100", "x==>-50.000000,y==>1100.000000"}));

TEST(Simulator, MovesSpreadEvenlyToTheEndPoint) {
    // Each move of a touch on the title screen is seen, the last one at the end point.
    const Outcome r = run("down 0 0\nmoves 0 0 40 80 4\nup 40 80\n");
    EXPECT_NE(r.trace.find("x==>40.000000,y==>80.000000"), std::string::npos) << r.trace;
}

TEST(Simulator, BackgroundLetsTimePassWithoutFrames) {
    // Time runs at 60 steps a second throughout, but the frame number stands still in the
    // background: 10 + 60 + 5 steps make 75 / 60 = 1.250 s with f still 10. One more step in the
    // foreground gives 76 / 60 = 1.267 s and f 11.
    const Outcome r = run("frames 10\nbackground\nwait 1\nframes 5\nstate\nforeground\nframes 1\nstate\n");
    EXPECT_NE(r.trace.find(R"({"t":1.250,"f":10,"ev":"state")"), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find(R"({"t":1.267,"f":11,"ev":"state")"), std::string::npos) << r.trace;
}

TEST(Simulator, GetAnswersMissingForAnUnknownName) {
    const Outcome r = run("get no_such_node\n");
    EXPECT_NE(r.trace.find(R"("ev":"missing","name":"no_such_node"})"), std::string::npos) << r.trace;
}

TEST(Simulator, TreeListsTheScreenWithItsNodesInDrawingOrder) {
    const Outcome r = run("tree\n");
    const size_t layer = r.trace.find(R"("ev":"node","name":"","kind":"layer")");
    const size_t background = r.trace.find(R"("name":"background","kind":"sprite")");
    // Both searches must succeed before the positions are compared, since npos is the largest
    // size_t and would make the order meaningless.
    ASSERT_NE(layer, std::string::npos) << r.trace;
    ASSERT_NE(background, std::string::npos) << r.trace;
    EXPECT_LT(layer, background);
}

// A stand-in screen with what the game's screens rarely have: a node under
// z 0, a node inside a scaled group, and a label and an effect with no assets.
class NestedScreen : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        // A z below 0 draws before the layer itself, so this node comes ahead of its own parent in
        // the tree.
        add_named(engine::Sprite::create("no-such-dot.png"), "hidden", -1, this);
        engine::RefPtr<engine::Node> group = engine::Node::create();
        group->set_position(100, 200);
        group->set_scale(2);
        add_named(group, "group", 1, this);
        // The same file as the hidden sprite, so the rule that a missing asset is reported once
        // has a repeat to catch.
        engine::RefPtr<engine::Sprite> inner = engine::Sprite::create("no-such-dot.png");
        // Lands on the screen at 100 + 2 * 10 = 120 and 200 + 2 * 5 = 210. The tree prints that
        // position but the node's own scale, 1, and without an image the box shrinks to that
        // point.
        inner->set_position(10, 5);
        add_named(inner, "inner", 0, group.get());
        add_named(engine::Label::create_with_ttf("hi \"there\"", "no-such-font.ttf", 20), "caption", 2, this);
        add_named(engine::ParticleSystem::create("no-such-effect.plist"), "effect", 3, this);
        return true;
    }
    // The state event prints these in the order of the visits, and the test compares text, so
    // swapping them would fail it.
    void visit_ints(const IntVisitor& visit) const override {
        visit("step", 3);
        visit("held_tool", 0);
    }

private:
    // The references held in init are gone once it returns, so the parent has to keep its children
    // alive from then on.
    static void add_named(engine::RefPtr<engine::Node> node, const char* name, int z, engine::Node* parent) {
        node->set_name(name);
        parent->add_child(node, z);
    }
};

// The initialiser registers the screen during static initialisation, so a test can name it in
// options.start. The lambda builds a new screen each time it is called, so no state passes from
// one run to another.
const bool nested_registered = framework::register_screen(
    "Sim_Nested_Screen", [] { return framework::scene_of(new NestedScreen(), "Sim_Nested_Screen"); });

std::vector<std::string> lines_with(const std::string& trace, const std::string& what) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

TEST(Simulator, TreeDrawsNodesUnderZeroFirstAndReportsScreenCoordinates) {
    ASSERT_TRUE(nested_registered);
    driver::Options options;
    options.start = "Sim_Nested_Screen";
    const Outcome r = run("tree\nget inner\nstate\n", options);
    std::vector<std::string> names;
    for (const std::string& line : lines_with(r.trace, R"("ev":"node")")) {
        // The key with its quotes, colon and opening quote is 8 characters long, so at is the
        // first character of the value. Cutting at the next quote works as long as names contain
        // none.
        const size_t at = line.find(R"("name":")") + 8;
        names.push_back(line.substr(at, line.find('"', at) - at));
    }
    // The empty name is the layer: its z -1 child comes before it, the others follow by rising z,
    // and inner comes straight after its group. The last inner is not from tree; get answers with
    // a node event too.
    EXPECT_EQ(names, (std::vector<std::string>{"hidden", "", "group", "inner", "caption", "effect", "inner"}));
    // The inner sprite sits at (10, 5) in a group at (100, 200) scaled by 2.
    EXPECT_NE(r.trace.find(R"("name":"inner","kind":"sprite","image":"no-such-dot.png","x":120,"y":210,"sx":1,"sy":1,)"
                           R"("rot":0,"opacity":255,"visible":true,"z":0,"anchor":[0.5,0.5],"box":[120,210,120,210],)"
                           R"("actions":0})"),
              std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find(R"("name":"caption","kind":"label","text":"hi \"there\"")"), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find(R"("name":"effect","kind":"particle","file":"no-such-effect.plist")"), std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find(R"("ev":"state","screen":"Sim_Nested_Screen","input_paused":false,"dispatch":true,)"
                           R"("ints":{"step":3,"held_tool":0}})"),
              std::string::npos)
        << r.trace;
    // Each missing asset is reported once, under its own name.
    for (const char* file : {"no-such-dot.png", "no-such-font.ttf", "no-such-effect.plist"})
        EXPECT_EQ(lines_with(r.trace, std::string(R"("ev":"asset_missing","file":")") + file + "\"").size(), 1u)
            << file << "\n" << r.trace;
}

struct MenuTasks {
    const char* start;
    const char* line;
};

class MenuTask : public testing::TestWithParam<MenuTasks> {};

// The menus have steps of no kind: nothing to pick, nothing to meet.
TEST_P(MenuTask, NothingToPickAndNoTargets) {
    driver::Options options;
    options.start = GetParam().start;
    const Outcome r = run("frames 3\ntasks\n", options);
    EXPECT_EQ(lines_with(r.trace, R"("ev":"tasks")"), std::vector<std::string>{GetParam().line}) << r.trace;
}

// Three frames at 60 a second give t 0.050. A menu still reports a step, 0, with null for the tool
// and an empty list.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuTask,
    testing::Values(MenuTasks{"HelloWorld", R"({"t":0.050,"f":3,"ev":"tasks","screen":"HelloWorld","step":0,)"
                                            R"("tool":null,"targets":[]})"},
                    MenuTasks{"Level_Screen", R"({"t":0.050,"f":3,"ev":"tasks","screen":"Level_Screen","step":0,)"
                                              R"("tool":null,"targets":[]})"}));

// A stand-in level screen whose open step moves on with every touch down.
class TaskScreen : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        // Without this the script's touches would not reach on_touch_began, and step would stay at
        // 1.
        framework::listen_for_touches(this);
        return true;
    }
    bool on_touch_began(const engine::Touch&) override {
        ++step;
        return false;
    }
    engine::OpenTask open_task() const override {
        // The quotes in the second target check that target names are escaped in the trace.
        if (step == 1) return {1, "cutter_tool", "cutter_tip", {"cut_line", "dot \"2\""}};
        // An empty tool name is how a step says it has none; the event shows it as null, not as an
        // empty string.
        return {step, "", "", {}};
    }
    void visit_ints(const IntVisitor& visit) const override { visit("step", step); }

    int step = 1;
};

const bool task_registered = framework::register_screen(
    "Sim_Task_Screen", [] { return framework::scene_of(new TaskScreen(), "Sim_Task_Screen"); });

TEST(Simulator, TasksNamesTheOpenStepsToolAndTargetsOnly) {
    ASSERT_TRUE(task_registered);
    driver::Options options;
    options.start = "Sim_Task_Screen";
    // Touches and tasks take no time, so both answers carry t 0.000 and f 0, and the second
    // already shows step 2 after one touch down.
    const Outcome r = run("tasks\ndown 1 1\nup 1 1\ntasks\n", options);
    // The probe is the screen's own business; a step with no tool says null.
    EXPECT_EQ(lines_with(r.trace, R"("ev":"tasks")"),
              (std::vector<std::string>{
                  R"({"t":0.000,"f":0,"ev":"tasks","screen":"Sim_Task_Screen","step":1,"tool":"cutter_tool",)"
                  R"("targets":["cut_line","dot \"2\""]})",
                  R"({"t":0.000,"f":0,"ev":"tasks","screen":"Sim_Task_Screen","step":2,"tool":null,"targets":[]})"}))
        << r.trace;
}

TEST(Simulator, TasksAddsItsOwnLineAndChangesNothingElse) {
    // Patient 1's first touches, asked between every line and during the fade.
    const std::string script =
        "wait 2.5\ndown 550.33 325.39\nup 550.33 325.39\nframes 10\nwait 1\n"
        "down 179.34 616.83\nup 179.34 616.83\nwait 1\ndown 114 75\nmove 539.74 423.15\n"
        "up 539.74 423.15\nwait 0.5\nstate\n";
    std::string asking;
    size_t lines = 0;
    std::istringstream in(script);
    // Puts a tasks after each of the 13 script lines and counts them. This shifts the line
    // numbers, which does not show in the trace as long as the script has no malformed line.
    for (std::string line; std::getline(in, line); ++lines) asking += line + "\ntasks\n";
    const Outcome plain = run(script);
    const Outcome asked = run(asking);
    std::string without;
    std::istringstream trace(asked.trace);
    size_t answers = 0;
    for (std::string line; std::getline(trace, line);) {
        if (line.find(R"("ev":"tasks")") != std::string::npos) {
            ++answers;
        } else {
            // getline drops the line break, so it is put back; the rebuilt text must equal the
            // plain trace to the byte, final break included.
            without += line + "\n";
        }
    }
    EXPECT_EQ(answers, lines);
    EXPECT_EQ(without, plain.trace);
}

}  // namespace
