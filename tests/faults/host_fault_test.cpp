// A host activity without its methods, or with one that throws: the whole
// game is still played to the end, the host is still asked each time, and
// no JNI call is made while a Java exception is pending (a real VM aborts).
#include <gtest/gtest.h>

#include <string>

#include "driver/fake_host.h"
#include "driver/simulator.h"
#include "fault_run.h"

namespace faults {
namespace {

/// One host that lets the game down.
struct HostCase {
    const char* name;
    bool has_methods;
    /// The method that throws; empty: none.
    const char* throwing;
};

const HostCase kHosts[] = {
    {"NoMethods", false, ""},
    {"InterstitialThrows", true, "showInterstitial"},
    {"BackButtonThrows", true, "BackButtonClicked"},
};

/// The whole game, with the title screen's back key pressed first.
std::vector<std::string> script() {
    std::vector<std::string> lines = whole_game_script();
    lines.insert(lines.begin() + 1, {"key back", "key back"});
    return lines;
}

class HostFault : public testing::TestWithParam<HostCase> {};

TEST_P(HostFault, GameGoesOn) {
    const HostCase& h = GetParam();
    driver::Options options;
    options.host_methods = h.has_methods;
    const std::string throwing = h.throwing;
    const GameRun run = run_game(
        options, script(), [&throwing](driver::Simulator& s) { s.host().throw_from(throwing); });

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screens(), whole_game_screens());
    EXPECT_EQ(run.nodes_left, 0);
    EXPECT_EQ(run.host_misuse, 0) << "a JNI call was made the wrong way";

    // The patient list asks for an interstitial every time it is built, and the
    // title screen hands over both back keys, whatever the host did before.
    int lists = 0;
    for (const auto* e : run.of("construct")) lists += e->find("screen")->string == "Level_Screen";
    int interstitials = 0, back_keys = 0;
    for (const auto* e : run.of("host_call")) {
        interstitials += e->find("method")->string == "showInterstitial";
        back_keys += e->find("method")->string == "BackButtonClicked";
    }
    if (h.has_methods) {
        EXPECT_EQ(interstitials, lists);
        EXPECT_EQ(back_keys, 2);
    } else {
        EXPECT_TRUE(run.of("host_call").empty());
        for (const auto* e : run.of("host")) EXPECT_FALSE(e->find("found")->boolean);
    }
    int asked = 0;
    for (const auto* e : run.of("log"))
        asked += e->find("text")->string == "show admob interstitial";
    EXPECT_EQ(asked, lists);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostFault, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<HostCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace faults
