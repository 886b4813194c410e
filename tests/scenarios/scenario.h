// A scenario: a simulator script with its settings in a header and checks
// on the trace between its lines. The format is described in README.md
// beside this file and at the top of scenario_test.cpp.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "json_subset.h"

namespace scenario {

/// One line of a scenario's body.
struct Step {
    enum class Kind {
        script,      // handed to the simulator
        expect,      // `> {...}`: the next matching event
        expect_none, // `>! {...}`: no such event until the next `>` match
        expect_count // `>= N {...}`: exactly N such events since the last match
    };
    Kind kind = Kind::script;
    int line = 0;
    std::string text;  // the script line, or the expectation as written
    Json pattern;
    int count = 0;
};

/// A scenario file, read.
struct Scenario {
    std::string path;
    /// Settings from the header; the screen size is taken from `screens`.
    driver::Options options;
    /// The screen sizes it runs on, one run each (768x1024 unless the header says).
    std::vector<std::pair<int, int>> screens;
    /// The exit status the script must end with.
    int status = 0;
    std::vector<Step> steps;
};

/// A problem found, at a line of the scenario file (0: the file as a whole).
struct Failure {
    int line = 0;
    std::string message;
};

/// Reads a scenario from its text; problems with the file itself go to `errors`.
Scenario parse_scenario(std::string_view text, std::string path, std::vector<Failure>& errors);
/// Reads a scenario file.
Scenario read_scenario(const std::string& path, std::vector<Failure>& errors);

/// Runs a scenario on one screen size in-process and checks every expectation.
std::vector<Failure> run_scenario(const Scenario& scenario, std::pair<int, int> screen);

}  // namespace scenario
