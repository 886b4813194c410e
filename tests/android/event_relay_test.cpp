// What the game tells its host: the events from before a listener are kept
// for it, as many as fit, oldest dropped first, and then handed over in order.
#include "android/event_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/hooks.h"
#include "engine/log.h"

namespace {

using native_game::EventRelay;
using Events = std::vector<std::string>;

// Each test gets a fresh relay wired into the engine's process-wide hooks, log sinks, asset
// observer and audio backend, then compares what a sink hears with an exact list. The engine is
// driven through its own calls in one test and the relay directly through emit in the other.
class EventRelayTest : public ::testing::Test {
protected:
    void SetUp() override { relay.install(); }
    // Runs before the fixture's members are destroyed, so the engine's globals no longer lead to
    // this relay when it goes.
    void TearDown() override {
        engine::hooks() = engine::Hooks{};
        engine::set_debug_log_sink({});
        engine::set_android_log_sink({});
        engine::Assets::set_observer(nullptr);
        engine::Audio::set_backend(nullptr);
    }

    EventRelay relay;
    Events heard;
    // Joins kind and text with one space, so kind "sound" with text "stop 1" is heard as "sound
    // stop 1".
    native_game::EventSink hear = [this](std::string_view kind, std::string_view text) {
        heard.push_back(std::string(kind) + " " + std::string(text));
    };
};

TEST_F(EventRelayTest, TheEnginesLogsAssetsAndSoundsBecomeEvents) {
    relay.set_sink(hear);
    engine::log("x==>%d", 3);
    engine::android_log(engine::LogPriority::info, "main", "hello");
    // One missing asset gives two events, the log line first.
    engine::Assets::report_missing("gone.png");
    engine::Audio::play_background_music("bg 02.mp3", true);
    // Effects are numbered from 1 and music takes no number, so this id is 1 and the loop gets 2.
    const unsigned id = engine::Audio::play_effect("Button.mp3");
    engine::Audio::play_effect("Loop.mp3", true);
    engine::Audio::stop_effect(id);
    engine::Audio::pause_all_effects();
    EXPECT_EQ(heard, (Events{"log x==>3", "android_log info main hello",
                             "log asset gone.png: not found", "asset_missing gone.png",
                             "music play loop bg 02.mp3", "sound play 1 once Button.mp3",
                             "sound play 2 loop Loop.mp3", "sound stop 1", "sound pause_all"}));
}

TEST_F(EventRelayTest, EventsBeforeTheListenerAreKeptForIt) {
    // Numbers 0 to kBacklog + 43 are sent; 0 to 43 fall out, leaving 44 as the oldest.
    const int sent = static_cast<int>(EventRelay::kBacklog) + 44;
    for (int i = 0; i < sent; ++i) relay.emit("log", std::to_string(i));
    relay.set_sink(hear);
    ASSERT_EQ(heard.size(), EventRelay::kBacklog);
    EXPECT_EQ(heard.front(), "log 44");
    EXPECT_EQ(heard.back(), "log " + std::to_string(sent - 1));

    // Handed over once; later ones come as they happen.
    heard.clear();
    // An empty sink takes the listener away, so the next event is kept again.
    relay.set_sink({});
    relay.emit("log", "while nobody listens");
    relay.set_sink(hear);
    relay.emit("log", "heard at once");
    EXPECT_EQ(heard, (Events{"log while nobody listens", "log heard at once"}));
}

}  // namespace
