// How the trace writes numbers, strings and lines: what outside checks read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

#include "driver/trace.h"

namespace {

// Checks the trace's output as exact text, since a reader outside the program depends on every
// character. The number cases go straight to driver::format_number through a parameterised test.
// The line cases give a Trace a string stream, set its clock before writing, and compare all that
// the stream holds, down to the newline after each record.
struct NumberCase {
    double value;
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the expected text for a failed case instead
// of the struct's raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class NumberFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, AtMostSixDecimalsNoTrailingZeros) {
    EXPECT_EQ(driver::format_number(GetParam().value), GetParam().text);
}

// A value that rounds to zero must lose its sign as well, so -1e-7 gives "0" and not "-0". NaN and
// infinity become null because JSON has no number for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    testing::Values(NumberCase{0, "0"}, NumberCase{-0.0, "0"}, NumberCase{1, "1"}, NumberCase{-1, "-1"},
                    NumberCase{10000, "10000"}, NumberCase{1e15, "1000000000000000"},
                    NumberCase{0.5, "0.5"}, NumberCase{-2.25, "-2.25"}, NumberCase{0.1 + 0.2, "0.3"},
                    NumberCase{1.0 / 3, "0.333333"}, NumberCase{2.0 / 3, "0.666667"},
                    NumberCase{0.9999996, "1"}, NumberCase{-0.9999996, "-1"},
                    NumberCase{1e-7, "0"}, NumberCase{-1e-7, "0"}, NumberCase{-0.0000004, "0"},
                    NumberCase{0.000001, "0.000001"}, NumberCase{123456.1234567, "123456.123457"},
                    // Floats as the engine keeps them, widened exactly.
                    NumberCase{static_cast<double>(380.006134f), "380.006134"},
                    NumberCase{static_cast<double>(1.08f), "1.08"},
                    NumberCase{static_cast<double>(0.75f), "0.75"},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                    NumberCase{std::numeric_limits<double>::infinity(), "null"}));

TEST(StringFormat, EscapesWhatJsonRequires) {
    std::string out;
    // The literal is broken after \x1f because a hex escape takes in every hex digit that follows,
    // and the next character, f, is one.
    driver::append_string(out,
                          "a\"b\\c\nd\te\x01\x1f"
                          "f/\xc3\xa9");
    EXPECT_EQ(out, R"("a\"b\\c\nd\te\u0001\u001ff/)" "\xc3\xa9\"");
}

std::uint64_t frames_150() { return 150; }

TEST(TraceLine, StampsTimeFramesAndEventFirst) {
    std::ostringstream out;
    driver::Trace trace(out);
    // The clock counts sixtieths of a second: 150 / 60 is the 2.500 expected below.
    trace.set_clock(150);
    trace.set_frame_counter(&frames_150);
    trace.begin("state").str("screen", "HelloWorld").boolean("input_paused", false).open("ints").close();
    trace.end();
    EXPECT_EQ(out.str(), R"({"t":2.500,"f":150,"ev":"state","screen":"HelloWorld","input_paused":false,"ints":{}})"
                         "\n");
}

TEST(TraceLine, TimeHasThreeDecimalsAndNoCounterMeansFrameZero) {
    std::ostringstream out;
    driver::Trace trace(out);
    trace.set_clock(1);
    trace.event("a");
    // 3601 / 60 is 60.01667, which rounds to 60.017; the first event's 1 / 60 rounds to 0.017 in
    // the same way.
    trace.set_clock(3601);
    trace.event("b");
    EXPECT_EQ(out.str(), "{\"t\":0.017,\"f\":0,\"ev\":\"a\"}\n{\"t\":60.017,\"f\":0,\"ev\":\"b\"}\n");
}

TEST(TraceLine, NestedObjectsAndNumberArrays) {
    std::ostringstream out;
    driver::Trace trace(out);
    const double box[] = {0.5, -1, 2.0 / 3, 4};
    // close() ends "ints", so "box" and "x" land beside it in the outer object, not inside it.
    trace.begin("node").open("ints").integer("step", 2).integer("held_tool", -1).close().numbers("box", box, 4)
        .num("x", 1.25);
    trace.end();
    EXPECT_EQ(out.str(), R"({"t":0.000,"f":0,"ev":"node","ints":{"step":2,"held_tool":-1},"box":[0.5,-1,0.666667,4],"x":1.25})"
                         "\n");
}

}  // namespace
