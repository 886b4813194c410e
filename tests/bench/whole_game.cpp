#include "whole_game.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/simulator.h"
#include "framework/scene_flow.h"
#include "scenario.h"

namespace bench {
namespace {

// The title screen's play button, touched once it has slid in; the patient
// list is running half a second later.
const char* const kTitleToPatientList[] = {"wait 2.5", "down 550.33 325.39", "up 550.33 325.39",
                                           "wait 0.5"};
// From the patient list the back key leads home, where the title slides in again.
const char* const kPatientListToTitle[] = {"key back", "wait 2.5"};

/// The end-to-end scenario of each patient's chain, in the patients' order.
std::vector<std::string> chain_scenarios() {
    std::vector<std::string> files;
    for (size_t n = 1; n <= framework::chain_starts().size(); ++n)
        files.push_back("endtoend/patient" + std::to_string(n) + ".scn");
    return files;
}

// A stream that keeps nothing: the trace of a timed run goes here.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> scenario_script(const std::string& relative_path) {
    std::vector<scenario::Failure> errors;
    const std::string path = std::string(SCENARIO_DIR) + "/" + relative_path;
    const scenario::Scenario sc = scenario::read_scenario(path, errors);
    if (!errors.empty()) throw std::runtime_error(path + ": " + errors.front().message);
    std::vector<std::string> lines;
    for (const scenario::Step& step : sc.steps) {
        if (step.kind == scenario::Step::Kind::script) lines.push_back(step.text);
    }
    return lines;
}

std::vector<std::string> whole_game_script() {
    std::vector<std::string> lines(std::begin(kTitleToPatientList), std::end(kTitleToPatientList));
    for (const std::string& chain : chain_scenarios()) {
        for (std::string& line : scenario_script(chain)) lines.push_back(std::move(line));
    }
    lines.insert(lines.end(), std::begin(kPatientListToTitle), std::end(kPatientListToTitle));
    return lines;
}

std::vector<std::string> whole_game_screens() {
    // Every chain forward from its first screen back to the patient list, and home.
    std::vector<std::string> shown = {"HelloWorld", "Level_Screen"};
    for (const std::string& first : framework::chain_starts()) {
        for (const char* s = first.c_str(); s; s = framework::flow_of(s)->forward) {
            shown.emplace_back(s);
            if (shown.back() == "Level_Screen") break;
        }
    }
    shown.emplace_back("HelloWorld");
    return shown;
}

std::uint64_t play_whole_game(const std::vector<std::string>& script) {
    NullBuffer nothing;
    std::ostream trace(&nothing);
    driver::Simulator simulator;
    simulator.launch(trace);
    int number = 0;
    for (const std::string& line : script) simulator.execute(line, ++number);
    const std::uint64_t slots = simulator.slots();
    simulator.shutdown();
    return slots;
}

std::string check_whole_game(const std::vector<std::string>& script) {
    std::ostringstream trace;
    {
        driver::Simulator simulator;
        simulator.launch(trace);
        int number = 0;
        for (const std::string& line : script) {
            if (!simulator.execute(line, ++number)) return "malformed line: " + line;
        }
        simulator.shutdown();
    }
    // The screens as they became the running one, read off the trace.
    std::vector<std::string> shown;
    std::istringstream lines(trace.str());
    const std::string marker = "\"ev\":\"running\",\"screen\":\"";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        const size_t begin = at + marker.size();
        shown.push_back(line.substr(begin, line.find('"', begin) - begin));
    }
    if (shown == whole_game_screens()) return {};
    std::string why = "the whole game showed:";
    for (const std::string& s : shown) why += " " + s;
    return why;
}

std::vector<std::string> screen_classes() {
    return framework::flow_screens();
}

std::vector<BusyMoment> busy_moments() {
    std::vector<BusyMoment> moments;
    for (const std::string& screen : screen_classes()) {
        BusyMoment m;
        m.screen = screen;
        std::istringstream text(read_file(std::string(BUSY_DIR) + "/" + screen + ".sim"));
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string command;
            if (!(words >> command) || command[0] == '#') continue;
            // The finger's last place, for frames that go on dragging it.
            double x = 0, y = 0;
            if (command == "down" || command == "move") {
                if (words >> x >> y) m.held = std::make_pair(x, y);
            } else if (command == "moves") {
                double x1 = 0, y1 = 0, n = 0;
                if (words >> x1 >> y1 >> x >> y >> n) m.held = std::make_pair(x, y);
            } else if (command == "up" || command == "cancel") {
                m.held.reset();
            }
            m.script.push_back(line);
        }
        moments.push_back(std::move(m));
    }
    return moments;
}

}  // namespace bench
