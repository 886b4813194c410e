#include "whole_game.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/simulator.h"
#include "scenario.h"

namespace bench {
namespace {

// The title screen's play button, touched once it has slid in; the patient
// list is running half a second later.
const char* const kTitleToPatientList[] = {"wait 2.5", "down 550.33 325.39", "up 550.33 325.39",
                                           "wait 0.5"};
// From the patient list the back key leads home, where the title slides in again.
const char* const kPatientListToTitle[] = {"key back", "wait 2.5"};

const char* const kChains[] = {"endtoend/patient1.scn", "endtoend/patient2.scn",
                               "endtoend/patient3.scn", "endtoend/patient4.scn"};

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
    for (const char* chain : kChains) {
        for (std::string& line : scenario_script(chain)) lines.push_back(std::move(line));
    }
    lines.insert(lines.end(), std::begin(kPatientListToTitle), std::end(kPatientListToTitle));
    return lines;
}

std::vector<std::string> whole_game_screens() {
    return {"HelloWorld",      "Level_Screen",    "Level_Screen_1",  "Heart_Screen",
            "Level_Screen_3",  "Level_Screen_14", "Level_Screen",    "Level_Screen_21",
            "Level_Screen_22", "Level_Screen_23", "Level_Screen_24", "Level_Screen",
            "Level_Screen_31", "Level_Screen_32", "Level_Screen_33", "Level_Screen_34",
            "Level_Screen",    "Level_Screen_41", "Level_Screen_43", "Level_Screen",
            "HelloWorld"};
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
    return {"HelloWorld",      "Level_Screen",    "Level_Screen_1",  "Heart_Screen",
            "Level_Screen_3",  "Level_Screen_14", "Level_Screen_21", "Level_Screen_22",
            "Level_Screen_23", "Level_Screen_24", "Level_Screen_31", "Level_Screen_32",
            "Level_Screen_33", "Level_Screen_34", "Level_Screen_41", "Level_Screen_43"};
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
