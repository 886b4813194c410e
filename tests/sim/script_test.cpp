// Reading script lines: what each command takes and what counts as malformed.
#include "driver/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <variant>

#include "driver/simulator.h"

namespace {

using Kind = driver::Command::Kind;

// A field that a case leaves out stays zero or empty and is still compared, so a command that
// fills a field not its own fails.
struct GoodCase {
    const char* line;
    Kind kind;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    int touch_id = 0;
    // The meaning follows kind: frames for wait and frames, the number of moves for moves, the key
    // code for key.
    std::int64_t count = 0;
    const char* name = "";
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.line; }

class GoodLine : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodLine, IsRead) {
    const GoodCase& c = GetParam();
    const auto parsed = driver::parse_line(c.line);
    // This check is fatal because std::get throws on the wrong alternative; the std::get in the
    // message runs only once the check has failed.
    ASSERT_TRUE(std::holds_alternative<driver::Command>(parsed))
        << std::get<driver::ParseError>(parsed).why;
    const driver::Command& cmd = std::get<driver::Command>(parsed);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_DOUBLE_EQ(cmd.x, c.x);
    EXPECT_DOUBLE_EQ(cmd.y, c.y);
    EXPECT_DOUBLE_EQ(cmd.x2, c.x2);
    EXPECT_DOUBLE_EQ(cmd.y2, c.y2);
    EXPECT_EQ(cmd.touch_id, c.touch_id);
    EXPECT_EQ(cmd.count, c.count);
    EXPECT_EQ(cmd.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodLine,
    testing::Values(GoodCase{"", Kind::nothing}, GoodCase{"   \t", Kind::nothing},
                    GoodCase{"# just a comment", Kind::nothing}, GoodCase{"\r", Kind::nothing},
                    GoodCase{"down 550.33 325.39", Kind::down, 550.33, 325.39},
                    GoodCase{"  move -12.5 .5 3  # second finger", Kind::move, -12.5, 0.5, 0, 0, 3},
                    GoodCase{"up +3 -4\r", Kind::up, 3, -4},
                    GoodCase{"cancel 1e2 2E-1", Kind::cancel, 100, 0.2},
                    GoodCase{"moves 0 0 10 20 5 -1", Kind::moves, 0, 0, 10, 20, -1, 5},
                    GoodCase{"moves 1 2 3 4 0", Kind::moves, 1, 2, 3, 4, 0, 0},
                    GoodCase{"key back", Kind::key, 0, 0, 0, 0, 0, 6},
                    GoodCase{"key 4", Kind::key, 0, 0, 0, 0, 0, 4},
                    GoodCase{"wait 2.5", Kind::wait, 0, 0, 0, 0, 0, 150},
                    GoodCase{"wait 0.0083", Kind::wait, 0, 0, 0, 0, 0, 0},
                    GoodCase{"wait 0.0084", Kind::wait, 0, 0, 0, 0, 0, 1},
                    GoodCase{"wait 0.025", Kind::wait, 0, 0, 0, 0, 0, 2},
                    GoodCase{"frames 7", Kind::frames, 0, 0, 0, 0, 0, 7},
                    GoodCase{"frames 0", Kind::frames},
                    GoodCase{"background", Kind::background}, GoodCase{"foreground", Kind::foreground},
                    GoodCase{"state", Kind::state}, GoodCase{"tree#all of it", Kind::tree},
                    GoodCase{" tasks\r", Kind::tasks},
                    GoodCase{"get bp_tool", Kind::get, 0, 0, 0, 0, 0, 0, "bp_tool"}));

class BadLine : public testing::TestWithParam<const char*> {};

TEST_P(BadLine, IsMalformed) {
    const auto parsed = driver::parse_line(GetParam());
    ASSERT_TRUE(std::holds_alternative<driver::ParseError>(parsed));
    EXPECT_FALSE(std::get<driver::ParseError>(parsed).why.empty());
}

// Command words are case-sensitive, and surplus words are refused rather than ignored. Counts must
// be whole and not negative, though a touch id may be -1, as the good lines show. As a touch id or
// key code, 99999999999 is too large for a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, BadLine,
                         testing::Values("fly 1 2", "Down 1 2", "down", "down 1", "down 1 2 3 4", "down a 2",
                                         "down 1 2 1.5", "down 1..2 3", "down - 3", "down . 3", "down inf 0",
                                         "down nan 0", "down 0x10 0", "down 1e 0", "move 1,5 2",
                                         "moves 0 0 1 1", "moves 0 0 1 1 -2", "moves 0 0 1 1 2.5",
                                         "key", "key home", "key 1 2", "key 99999999999", "wait", "wait -1",
                                         "wait soon", "wait 1 2", "frames", "frames -1", "frames 1.5",
                                         "get", "get a b", "state now", "tree 1", "background 1", "tasks 1", "Tasks",
                                         "down 1 2 99999999999"));

// No line runs for ever: a wait is at most a day, a frame or move count at
// most ten million; at the bound a line is read, past it or at a number that
// is not finite it is refused with the bound or the number named.
struct BoundCase {
    // A refused line is looked up in the trace as it stands, so it must hold no character that
    // JSON would escape.
    const char* line;
    /// Frames or moves read; -1 when the line is refused.
    std::int64_t count;
    /// What the reason names when refused.
    const char* named = "";
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.line; }

class Bound : public testing::TestWithParam<BoundCase> {};

TEST_P(Bound, IsReadUpToItAndRefusedPastIt) {
    const BoundCase& c = GetParam();
    const auto parsed = driver::parse_line(c.line);
    // Lines that are read are checked by their count and not run, since those at the bound would
    // take millions of frames or moves.
    if (c.count >= 0) {
        ASSERT_TRUE(std::holds_alternative<driver::Command>(parsed))
            << std::get<driver::ParseError>(parsed).why;
        EXPECT_EQ(std::get<driver::Command>(parsed).count, c.count);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<driver::ParseError>(parsed));
    const std::string& why = std::get<driver::ParseError>(parsed).why;
    // An empty string is found in whatever text, so a refused case has to fill in named for this
    // to check something.
    EXPECT_NE(why.find(c.named), std::string::npos) << why;

    // Run, it is an error event naming its line, the last line, and status 2.
    std::istringstream script(std::string("state\n") + c.line + "\nstate\n");
    std::ostringstream trace;
    driver::Simulator simulator;
    EXPECT_EQ(simulator.run(script, trace), driver::Simulator::kMalformed);
    const std::string out = trace.str();
    // The closing quote makes the match cover the whole text of the line, not just its beginning.
    const size_t error = out.find(R"("ev":"error","line":2,"text":")" + std::string(c.line) + "\"");
    ASSERT_NE(error, std::string::npos) << out;
    // The first line break after the error is the last character of the trace, so the second state
    // has left no event.
    EXPECT_EQ(out.find('\n', error), out.size() - 1) << out;
}

// A day is 86400 * 60 = 5,184,000 frames. 9223372036854775807 still fits a signed 64-bit integer,
// so it is read and then refused by the bound; one more does not fit, and the reason quotes the
// number itself. In the same way 1e9 seconds meets the bound, while 1e400 overflows a double and
// is quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bound,
    testing::Values(BoundCase{"wait 86400", 5'184'000}, BoundCase{"wait 86400.0", 5'184'000},
                    BoundCase{"wait 86400.001", -1, "86400"}, BoundCase{"wait 1e9", -1, "86400"},
                    BoundCase{"wait 1e400", -1, "'1e400'"}, BoundCase{"wait nan", -1, "'nan'"},
                    BoundCase{"wait inf", -1, "'inf'"}, BoundCase{"wait -inf", -1, "'-inf'"},
                    BoundCase{"frames 10000000", 10'000'000},
                    BoundCase{"frames 10000001", -1, "10000000"},
                    BoundCase{"frames 9223372036854775807", -1, "10000000"},
                    BoundCase{"frames 9223372036854775808", -1, "'9223372036854775808'"},
                    BoundCase{"moves 0 0 1 1 10000000", 10'000'000},
                    BoundCase{"moves 0 0 1 1 10000001 2", -1, "10000000"},
                    BoundCase{"moves 0 0 1e400 1 5", -1, "'1e400'"},
                    BoundCase{"moves 0 0 1 NaN 5", -1, "'NaN'"},
                    BoundCase{"down Infinity 0", -1, "'Infinity'"}));

}  // namespace
