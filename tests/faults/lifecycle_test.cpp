// The app sent to the background and brought back every N frames through
// the whole game: the game plays exactly as it does straight through. The
// trace is the same but for the time and the lifecycle's own pauses and
// resumes of the music and the sound effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <variant>

#include "driver/script.h"
#include "fault_run.h"

namespace faults {
namespace {

/// The script with every wait cut into frames, and a trip to the background
/// (with time passing there) after every `every` frames.
std::vector<std::string> with_trips(const std::vector<std::string>& script, int every) {
    std::vector<std::string> out;
    int since = 0;
    for (const std::string& line : script) {
        const auto parsed = driver::parse_line(line);
        const auto* c = std::get_if<driver::Command>(&parsed);
        if (!c ||
            (c->kind != driver::Command::Kind::wait && c->kind != driver::Command::Kind::frames)) {
            out.push_back(line);
            continue;
        }
        for (std::int64_t left = c->count; left > 0;) {
            const std::int64_t run = std::min<std::int64_t>(left, every - since);
            out.push_back("frames " + std::to_string(run));
            left -= run;
            since += static_cast<int>(run);
            if (since == every) {
                out.insert(out.end(), {"background", "wait 0.75", "foreground"});
                since = 0;
            }
        }
    }
    return out;
}

/// The events that must not change: without their time, and without the
/// pauses and resumes that going to the background and back makes itself.
std::vector<std::string> comparable(const GameRun& run) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < run.events.size(); ++i) {
        const scenario::Json& e = run.events[i];
        const std::string ev = e.find("ev")->string;
        const scenario::Json* op = e.find("op");
        if (ev == "music" && op && (op->string == "pause" || op->string == "resume")) continue;
        if (ev == "sound" && op && (op->string == "pause_all" || op->string == "resume_all"))
            continue;
        const std::string& line = run.lines[i];
        kept.push_back("{" + line.substr(line.find("\"ev\"")));
    }
    return kept;
}

class BackgroundTrips : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(BackgroundTrips, ChangeNothingButTime) {
    const auto [every, music] = GetParam();
    driver::Options options;
    options.music = music;
    const GameRun straight = run_game(options, whole_game_script());
    const GameRun tripping = run_game(options, with_trips(whole_game_script(), every));
    ASSERT_EQ(straight.status, 0);
    ASSERT_EQ(tripping.status, 0);
    EXPECT_EQ(tripping.screens(), whole_game_screens());

    const std::vector<std::string> a = comparable(straight), b = comparable(tripping);
    const auto [sa, sb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(sa == a.end() && sb == b.end())
        << "first difference at event " << (sa - a.begin())
        << ":\n  straight: " << (sa == a.end() ? "(end)" : *sa)
        << "\n  tripping: " << (sb == b.end() ? "(end)" : *sb);
    EXPECT_EQ(tripping.nodes_left, 0);

    // With the music off the trips touch no sound at all.
    int pauses = 0;
    for (const auto* e : tripping.of("music")) pauses += e->find("op")->string != "play";
    for (const auto* e : tripping.of("sound")) pauses += e->find("op")->string.ends_with("_all");
    if (music != 1)
        EXPECT_EQ(pauses, 0);
    else
        EXPECT_GT(pauses, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryNFrames, BackgroundTrips,
                         testing::Combine(testing::Values(1, 7, 29, 30, 31, 113),
                                          testing::Values(1, 0)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "every_" + std::to_string(std::get<0>(info.param)) + "_music_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace faults
