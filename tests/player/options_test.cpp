// The player's command line: the devices, the game's screen, scripted runs,
// and a one-line message naming whatever is wrong.
#include "player/options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using player::CommandLine;
using player::parse_command_line;

// With no arguments the screen is expected to be 1536 x 2048, the same size `--device tablet`
// gives.
TEST(PlayerOptionsTest, TheGameSeesAPhoneUnlessToldOtherwise) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    // A value may follow its option as the next argument or after an equals sign. An explicit
    // `--screen` wins over the device: tablet with 768x1024 gives 768 x 1024, not 1536 x 2048.
    const Case cases[] = {
        {{}, 1536, 2048},
        {{"--device", "phone"}, 1080, 1920},
        {{"--device=tablet"}, 1536, 2048},
        {{"--screen", "576x1024"}, 576, 1024},
        {{"--device", "tablet", "--screen", "768x1024"}, 768, 1024},
    };
    for (const Case& c : cases) {
        auto parsed = parse_command_line(c.args);
        // The parser returns either a CommandLine or an error message; std::get on the wrong one
        // would throw, so this stops the test first.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
        const player::Options& o = std::get<CommandLine>(parsed).options;
        EXPECT_EQ(o.screen_width, c.width);
        EXPECT_EQ(o.screen_height, c.height);
    }
}

TEST(PlayerOptionsTest, ReadsEverySetting) {
    // The switches take no value: if `--fps` consumed the next argument, `--scale` would be lost
    // and 0.5 left over as a stray argument.
    auto parsed =
        parse_command_line({"--script", "run.sim", "--frames", "300", "--fast", "--mute", "--fps",
                            "--scale", "0.5", "--start", "Level_Screen_1", "--assets", "/tmp/a"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    const player::Options& o = std::get<CommandLine>(parsed).options;
    EXPECT_EQ(o.script, "run.sim");
    EXPECT_EQ(o.frames, 300);
    EXPECT_TRUE(o.fast);
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.show_fps);
    EXPECT_DOUBLE_EQ(o.window_scale, 0.5);
    EXPECT_EQ(o.start, "Level_Screen_1");
    EXPECT_EQ(o.assets, "/tmp/a");
}

TEST(PlayerOptionsTest, ABadArgumentIsNamed) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain: the value when that is what is refused, the option itself
        // when it is unknown, lacks its value or, like `--fast=1`, is given one it does not take.
        const char* named;
    };
    const Case cases[] = {
        {{"--window"}, "--window"},
        {{"run.sim"}, "run.sim"},
        {{"--device", "watch"}, "watch"},
        {{"--screen", "1080"}, "1080"},
        {{"--screen", "0x1920"}, "0x1920"},
        {{"--frames", "-5"}, "-5"},
        {{"--frames", "ten"}, "ten"},
        {{"--scale", "0"}, "0"},
        {{"--start", "Nowhere_Screen"}, "Nowhere_Screen"},
        {{"--fast=1"}, "--fast"},
        {{"--script"}, "--script"},
    };
    for (const Case& c : cases) {
        auto parsed = parse_command_line(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.named;
        EXPECT_NE(std::get<std::string>(parsed).find(c.named), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

}  // namespace
