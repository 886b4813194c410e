// A scene change asked for while a fade is under way, at each of its 30
// frames: asked by the screen being left it is dropped; asked by the screen
// coming in it is carried out the moment the fade ends; of two asked by the
// one coming in only the first counts. Nothing leaks either way.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/director.h"
#include "engine/layer.h"
#include "fault_run.h"
#include "framework/scene_flow.h"

namespace faults {
namespace {

constexpr int kFadeFrames = 30;

enum class Asker { outgoing, incoming, incoming_twice };

const char* name_of(Asker a) {
    switch (a) {
        case Asker::outgoing:
            return "Outgoing";
        case Asker::incoming:
            return "Incoming";
        case Asker::incoming_twice:
            return "IncomingTwice";
    }
    return "";
}

/// The screen a scene shows.
engine::Layer* screen_in(engine::Scene* scene) {
    for (const auto& child : scene->children()) {
        if (child->kind() == engine::NodeKind::layer)
            return static_cast<engine::Layer*>(child.get());
    }
    return nullptr;
}

/// The frame count `f` of the first event matching `ev` and `field` = `value`, or -1.
long frame_of(const GameRun& run, const std::string& ev, const std::string& field,
              const std::string& value) {
    for (const auto* e : run.of(ev)) {
        if (e->find(field)->string == value) return static_cast<long>(e->find("f")->number);
    }
    return -1;
}

class FadeRequest : public testing::TestWithParam<std::tuple<Asker, int>> {};

TEST_P(FadeRequest, HasItsDocumentedOutcome) {
    const auto [asker, frame] = GetParam();
    driver::Options options;
    options.start = "Level_Screen";
    Game game(options);
    // Patient 1's button starts the fade to the examination.
    ASSERT_TRUE(game.line("wait 0.3"));
    ASSERT_TRUE(game.line("down 179.34 616.83"));
    ASSERT_TRUE(game.line("frames " + std::to_string(frame)));
    const engine::Fade* fade = engine::Director::instance().fade();
    ASSERT_NE(fade, nullptr);
    engine::Layer* leaving = screen_in(fade->outgoing.get());
    engine::Layer* coming = screen_in(fade->incoming.get());
    ASSERT_TRUE(leaving && coming);
    if (asker == Asker::outgoing) {
        framework::fade_change(leaving, "Level_Screen_41");
    } else {
        framework::fade_change(coming, "Level_Screen_41");
        if (asker == Asker::incoming_twice) framework::fade_change(coming, "Level_Screen_21");
    }
    ASSERT_TRUE(game.line("frames " + std::to_string(2 * kFadeFrames + 10)));
    ASSERT_TRUE(game.line("state"));
    const GameRun run = game.finish();

    const long started = frame_of(run, "fade", "to", "Level_Screen_1");
    const long ended = frame_of(run, "running", "screen", "Level_Screen_1");
    EXPECT_EQ(ended - started, kFadeFrames) << "the request changed the running fade";
    EXPECT_EQ(frame_of(run, "construct", "screen", "Level_Screen_21"), -1)
        << "a second request was kept";
    if (asker == Asker::outgoing) {
        EXPECT_EQ(frame_of(run, "construct", "screen", "Level_Screen_41"), -1)
            << "the request was not dropped";
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"Level_Screen", "Level_Screen_1"}));
    } else {
        EXPECT_EQ(frame_of(run, "construct", "screen", "Level_Screen_41"), ended)
            << "not carried out as the fade ended";
        EXPECT_EQ(frame_of(run, "running", "screen", "Level_Screen_41"), ended + kFadeFrames);
        EXPECT_EQ(frame_of(run, "release", "screen", "Level_Screen_1"), ended + kFadeFrames);
        EXPECT_EQ(run.screens(),
                  (std::vector<std::string>{"Level_Screen", "Level_Screen_1", "Level_Screen_41"}));
    }
    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]->find("screen")->string, run.screens().back());
    EXPECT_TRUE(states[0]->find("dispatch")->boolean) << "input stays off after the fades";
    EXPECT_EQ(run.of("release").size() + 1, run.of("construct").size()) << "a screen left behind";
    EXPECT_EQ(run.nodes_left, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFrame, FadeRequest,
                         testing::Combine(testing::Values(Asker::outgoing, Asker::incoming,
                                                          Asker::incoming_twice),
                                          testing::Range(0, kFadeFrames)),
                         [](const testing::TestParamInfo<std::tuple<Asker, int>>& info) {
                             return std::string(name_of(std::get<0>(info.param))) + "_frame_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace faults
