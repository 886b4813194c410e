// Scenario tests: every *.scn file under tests/scenarios/ (in any subfolder)
// is one test, run in-process through the simulator, once per screen size.
//
// A scenario file:
//
//   # a comment (a whole line starting with '#'); blank lines are skipped
//   @screen 1080x1920          header: settings, before any other line
//   @screens 768x1024 1080x1920  run the whole file on each size (one test each)
//   @start Level_Screen_1      the first scene's class
//   @music 0                   MUSIC before launch
//   @host none                 the host has all its methods (all) or none
//   @ad-available 1            what the host answers about interstitials
//   @assets DIR                another asset folder
//   @status 2                  the exit status the script must end with (default 0)
//
//   wait 2.5                   any other line is a simulator script line
//   > {"ev":"state","screen":"HelloWorld"}
//        the next event (after the last one matched, among the events so far)
//        that contains these fields with equal values; nested objects compare
//        as subsets, arrays exactly, numbers within 0.001
//   >! {"ev":"sound"}
//        no such event from the last match up to the next `>` match (or up
//        to the end of the script)
//   >= 2 {"ev":"log"}
//        exactly 2 such events since the last match, among the events so far
//
// Positions differ from one screen size to another, so expectations on
// positions belong in files that run on one size only. A failure names the
// scenario line and shows the trace around the place it looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/scene_flow.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string path;
    std::string name;
    std::pair<int, int> screen;
};

// Test parameters print as the file and the size, not as bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.path << " on " << c.screen.first << "x" << c.screen.second;
}

std::string test_name(const std::string& relative) {
    std::string name;
    for (const char c : relative) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::vector<Case> discover() {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(SCENARIO_DIR, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".scn") files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());

    std::vector<Case> cases;
    for (const std::string& file : files) {
        std::vector<scenario::Failure> ignored;  // reported when the test runs
        const scenario::Scenario sc = scenario::read_scenario(file, ignored);
        std::string relative = fs::relative(file, SCENARIO_DIR).replace_extension().generic_string();
        for (const auto& screen : sc.screens) {
            std::string name = test_name(relative);
            if (sc.screens.size() > 1)
                name += "_" + std::to_string(screen.first) + "x" + std::to_string(screen.second);
            while (std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; }))
                name += "_";
            cases.push_back({file, name, screen});
        }
    }
    return cases;
}

class Scenario : public testing::TestWithParam<Case> {};

TEST_P(Scenario, Runs) {
    const Case& c = GetParam();
    std::vector<scenario::Failure> errors;
    const scenario::Scenario sc = scenario::read_scenario(c.path, errors);
    for (const auto& e : errors) ADD_FAILURE_AT(c.path.c_str(), std::max(e.line, 1)) << e.message;
    if (!errors.empty()) return;

    const std::string size = std::to_string(c.screen.first) + "x" + std::to_string(c.screen.second);
    for (const auto& f : scenario::run_scenario(sc, c.screen))
        ADD_FAILURE_AT(c.path.c_str(), std::max(f.line, 1)) << "[" << size << "] " << f.message;
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, testing::ValuesIn(discover()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

// Each screen's key moment for the contact sheet is a script beside its
// scenarios, <family>/<Class>.key. Every screen of the flow has one, no other
// class has one, and played on its screen it runs to the end with the screen
// still showing.
TEST(KeyMoment, EveryScreenHasOneThatPlaysOnIt) {
    std::map<std::string, std::vector<std::string>> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(SCENARIO_DIR, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".key")
            found[it->path().stem().string()].push_back(it->path().string());
    }
    const std::vector<std::string> screens = framework::flow_screens();
    for (const auto& [screen, files] : found) {
        EXPECT_NE(std::find(screens.begin(), screens.end(), screen), screens.end())
            << files.front() << " is the key moment of no screen of the flow";
    }
    for (const std::string& screen : screens) {
        const auto it = found.find(screen);
        if (it == found.end()) {
            ADD_FAILURE() << screen << " has no key moment";
            continue;
        }
        EXPECT_EQ(it->second.size(), 1u) << screen << " has more than one key moment";
        std::ifstream in(it->second.front());
        std::ostringstream key;
        key << in.rdbuf();
        const std::string text = "@start " + screen + "\nwait 0.3\n" + key.str() +
                                 "\nstate\n> {\"ev\":\"state\",\"screen\":\"" + screen + "\"}\n";
        std::vector<scenario::Failure> errors;
        const scenario::Scenario sc = scenario::parse_scenario(text, it->second.front(), errors);
        for (const auto& e : errors) ADD_FAILURE() << it->second.front() << ": " << e.message;
        for (const auto& f : scenario::run_scenario(sc, {768, 1024}))
            ADD_FAILURE() << it->second.front() << ": " << f.message;
    }
}

}  // namespace
