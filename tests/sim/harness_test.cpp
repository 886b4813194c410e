// The scenario harness checks itself: its JSON matching, and that a wrong
// expectation fails at its own line instead of passing quietly.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "json_subset.h"
#include "scenario.h"

namespace {

// Broken text is a non-fatal failure that shows the parser's reason. The default Json returned
// then lets the caller carry on without dereferencing an empty optional.
scenario::Json json(const char* text) {
    std::string why;
    auto value = scenario::parse_json(text, &why);
    EXPECT_TRUE(value.has_value()) << text << ": " << why;
    return value ? *value : scenario::Json{};
}

struct MatchCase {
    const char* event;
    const char* pattern;
    bool matches;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as MatchCase.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.event << " vs " << c.pattern; }

class SubsetMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(SubsetMatch, ComparesFieldsNestedObjectsArraysAndNumbers) {
    EXPECT_EQ(scenario::contains(json(GetParam().event), json(GetParam().pattern)), GetParam().matches)
        << GetParam().event << " vs " << GetParam().pattern;
}

// Extra event fields are ignored, also inside nested objects, but arrays must agree in length and
// their elements get no such leniency: {"k":1,"j":2} does not match {"k":1} within one. Numbers
// may differ by 0.0004 but not by 0.002, and types are not converted, so 1, "1" and true stay
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubsetMatch,
    testing::Values(MatchCase{R"({"ev":"state","f":3})", R"({})", true},
                    MatchCase{R"({"ev":"state","f":3})", R"({"ev":"state"})", true},
                    MatchCase{R"({"ev":"state"})", R"({"ev":"stat"})", false},
                    MatchCase{R"({"ev":"state"})", R"({"screen":"A"})", false},
                    MatchCase{R"({"x":1.0004})", R"({"x":1})", true},
                    MatchCase{R"({"x":1.002})", R"({"x":1})", false},
                    MatchCase{R"({"x":1})", R"({"x":"1"})", false},
                    MatchCase{R"({"x":true})", R"({"x":1})", false},
                    MatchCase{R"({"x":null})", R"({"x":null})", true},
                    MatchCase{R"({"ints":{"step":2,"held_tool":0}})", R"({"ints":{"step":2}})", true},
                    MatchCase{R"({"ints":{"step":2}})", R"({"ints":{"step":3}})", false},
                    MatchCase{R"({"ints":{}})", R"({"ints":{}})", true},
                    MatchCase{R"({"box":[0,0,10,10]})", R"({"box":[0,0,10,10.0001]})", true},
                    MatchCase{R"({"box":[0,0,10,10]})", R"({"box":[0,0,10]})", false},
                    MatchCase{R"({"a":[{"k":1,"j":2}]})", R"({"a":[{"k":1}]})", false},
                    MatchCase{R"({"text":"x==>1\n\"é\""})", R"({"text":"x==>1\n\"\u00e9\""})", true}));

TEST(Json, RefusesBrokenText) {
    // The whole text has to be one value, so a good object followed by x is refused too.
    for (const char* bad : {"", "{", R"({"a":})", R"({"a":1,})", "[1 2]", R"({"a":1} x)", "tru", "01x",
                            R"("unterminated)", R"({a:1})", "1.", "-"}) {
        EXPECT_FALSE(scenario::parse_json(bad).has_value()) << bad;
    }
}

// Errors from parsing come back in place of a run, and file_errors receives just those, so a
// caller can tell them from failed expectations. The run uses the first screen alone, which needs
// parse_scenario to leave at least one in sc.screens even when the text has no header.
std::vector<scenario::Failure> run_text(const std::string& text, std::vector<scenario::Failure>* file_errors = nullptr) {
    std::vector<scenario::Failure> errors;
    const scenario::Scenario sc = scenario::parse_scenario(text, "inline.scn", errors);
    if (file_errors) *file_errors = errors;
    if (!errors.empty()) return errors;
    return scenario::run_scenario(sc, sc.screens.front());
}

std::vector<int> lines_of(const std::vector<scenario::Failure>& failures) {
    std::vector<int> lines;
    for (const auto& f : failures) lines.push_back(f.line);
    return lines;
}

TEST(Harness, PassingScenarioHasNoFailures) {
    const auto failures = run_text("wait 1\nstate\n> {\"ev\":\"state\",\"f\":60}\n>! {\"ev\":\"error\"}\n");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front().message;
}

struct HarnessCase {
    // Becomes the suffix of the test's name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* text;
    // Counted from 1 in text, header lines included; 0 stands for a failure that belongs to no
    // line, such as an unexpected status.
    std::vector<int> failing_lines;
};

void PrintTo(const HarnessCase& c, std::ostream* os) { *os << c.name; }

class HarnessFailure : public testing::TestWithParam<HarnessCase> {};

TEST_P(HarnessFailure, NamesTheLineOfTheExpectation) {
    EXPECT_EQ(lines_of(run_text(GetParam().text)), GetParam().failing_lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HarnessFailure,
    testing::Values(
        HarnessCase{"WrongValue", "wait 1\nstate\n> {\"ev\":\"state\",\"f\":61}\n", {3}},
        // An event before the last match is used up and cannot match again.
        HarnessCase{"UsedUpEvent",
                    "state\n> {\"ev\":\"state\"}\n> {\"ev\":\"state\"}\n", {3}},
        // An expectation only sees the events of the lines above it.
        HarnessCase{"NotYet", "> {\"ev\":\"state\"}\nstate\n", {1}},
        HarnessCase{"ForbiddenBeforeNextMatch",
                    ">! {\"ev\":\"construct\"}\n> {\"ev\":\"running\"}\n", {1}},
        HarnessCase{"ForbiddenUntilTheEnd", "wait 0.1\n>! {\"ev\":\"state\"}\nstate\n", {2}},
        HarnessCase{"ForbiddenOnlyAfterThePreviousMatch",
                    "> {\"ev\":\"construct\"}\n>! {\"ev\":\"construct\"}\nstate\n", {}},
        HarnessCase{"CountSinceLastMatch",
                    "state\nstate\n>= 2 {\"ev\":\"state\"}\n>= 1 {\"ev\":\"state\"}\n", {4}},
        HarnessCase{"UnexpectedStatus", "bogus\n", {0}},
        HarnessCase{"ExpectedStatus", "@status 2\nbogus\n> {\"ev\":\"error\",\"line\":2}\n", {}}),
    [](const testing::TestParamInfo<HarnessCase>& info) { return std::string(info.param.name); });

TEST(Harness, BadScenarioFilesAreReportedAtTheirLines) {
    std::vector<scenario::Failure> errors;
    run_text("@screen 10\n@start Nowhere\n@music x\nstate\n@host none\n> {bad}\n>= x {}\n> [1]\n", &errors);
    EXPECT_EQ(lines_of(errors), (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
}

TEST(Harness, HeaderSetsTheRun) {
    std::vector<scenario::Failure> errors;
    const scenario::Scenario sc = scenario::parse_scenario(
        "# comment\n@screens 768x1024 1080x1920\n@start Level_Screen\n@music 0\n@host none\n@ad-available 1\n"
        "@status 2\nstate\n",
        "inline.scn", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().message;
    EXPECT_EQ(sc.screens, (std::vector<std::pair<int, int>>{{768, 1024}, {1080, 1920}}));
    EXPECT_EQ(sc.options.start, "Level_Screen");
    EXPECT_EQ(sc.options.music, 0);
    EXPECT_FALSE(sc.options.host_methods);
    EXPECT_TRUE(sc.options.ad_available);
    EXPECT_EQ(sc.status, 2);
    ASSERT_EQ(sc.steps.size(), 1u);
    // One comment and six header lines come first, so the step is reported at its place in the
    // file, not among the steps.
    EXPECT_EQ(sc.steps[0].line, 8);
}

}  // namespace
