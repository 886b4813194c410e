/*
 * Builds the input of a fault run, plays it in-process and turns the trace into data that tests
 * can query. A script goes line by line through Game into the simulator, which writes its trace to
 * a string stream; finish() shuts the simulator down and parses that text into a GameRun. The
 * whole-game script comes from scenario files and the expected screens from the flow table, so the
 * two are derived independently. AssetFolder supplies a folder of links whose entries can be
 * removed or replaced.
 */
#include "fault_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/fake_host.h"
#include "driver/simulator.h"
#include "engine/node.h"
#include "framework/scene_flow.h"
#include "scenario.h"

namespace faults {
namespace fs = std::filesystem;

const std::vector<std::string>& whole_game_script() {
    // Built on the first call and then shared; if the builder throws, the next call tries again.
    static const std::vector<std::string> script = [] {
        // The play button, then each patient from the patient list and back,
        // one end-to-end scenario a chain.
        std::vector<std::string> lines = {"wait 2.5", "down 550.33 325.39", "up 550.33 325.39",
                                          "wait 0.6"};
        // Scenario files are numbered from 1, one for each chain start.
        for (size_t n = 1; n <= framework::chain_starts().size(); ++n) {
            const std::string patient = "patient" + std::to_string(n);
            std::vector<scenario::Failure> errors;
            const scenario::Scenario s = scenario::read_scenario(
                std::string(SCENARIO_DIR) + "/endtoend/" + patient + ".scn", errors);
            if (!errors.empty())
                throw std::runtime_error("cannot read the end-to-end scenario of " + patient);
            for (const scenario::Step& step : s.steps) {
                // Steps of other kinds are not simulator input and are left out.
                if (step.kind == scenario::Step::Kind::script) lines.push_back(step.text);
            }
        }
        return lines;
    }();
    return script;
}

const std::vector<std::string>& whole_game_screens() {
    static const std::vector<std::string> screens = [] {
        // Straight from the flow: every chain forward from its first screen.
        std::vector<std::string> all = {"HelloWorld", "Level_Screen"};
        for (const std::string& first : framework::chain_starts()) {
            // The patient list is added before the break, so it appears once after each chain as
            // well as at the start.
            for (const char* s = first.c_str(); s; s = framework::flow_of(s)->forward) {
                all.push_back(s);
                if (all.back() == "Level_Screen") break;
            }
        }
        return all;
    }();
    return screens;
}

// The pointers refer into this run's events, so they must not outlive the run or a change to that
// vector.
std::vector<const scenario::Json*> GameRun::of(const std::string& ev) const {
    std::vector<const scenario::Json*> found;
    for (const scenario::Json& e : events) {
        const scenario::Json* name = e.find("ev");
        if (name && name->string == ev) found.push_back(&e);
    }
    return found;
}

std::vector<std::string> GameRun::screens() const {
    std::vector<std::string> names;
    for (const scenario::Json* e : of("running")) names.push_back(e->find("screen")->string);
    return names;
}

std::vector<std::string> GameRun::missing() const {
    std::vector<std::string> names;
    for (const scenario::Json* e : of("asset_missing")) names.push_back(e->find("file")->string);
    return names;
}

// The node count is taken before the simulator exists, so its nodes count as the run's own.
Game::Game(const driver::Options& options)
    : nodes_before_(engine::Node::live_count()),
      simulator_(std::make_unique<driver::Simulator>(options)) {
    simulator_->launch(trace_);
}

// Defined here because the header only forward-declares Simulator, and unique_ptr needs the
// complete type to delete it.
Game::~Game() = default;

bool Game::line(const std::string& text) {
    return simulator_->execute(text, ++lines_);
}

// Must be the last call on a Game, since line() and simulator() dereference the pointer reset
// here. Misuse is read before the reset, nodes and trace after it, so that shutdown is covered
// too.
GameRun Game::finish() {
    GameRun run;
    run.host_misuse = simulator_->host().misuse_count();
    simulator_.reset();  // shuts the game down
    run.nodes_left = engine::Node::live_count() - nodes_before_;
    std::istringstream lines(trace_.str());
    std::string line;
    while (std::getline(lines, line)) {
        std::string error;
        if (auto json = scenario::parse_json(line, &error)) {
            run.events.push_back(std::move(*json));
            // Pushed together with the event, so lines[i] is always the text of events[i].
            run.lines.push_back(line);
        } else {
            ADD_FAILURE() << "unreadable trace line (" << error << "): " << line;
        }
    }
    return run;
}

GameRun run_game(const driver::Options& options, const std::vector<std::string>& script,
                 const Setup& setup) {
    Game game(options);
    if (setup) setup(game.simulator());
    bool refused = false;
    for (const std::string& text : script) {
        if (!game.line(text)) {
            refused = true;
            break;
        }
    }
    // A refused script is still finished, so its trace and node count stay available.
    GameRun run = game.finish();
    if (refused) run.status = driver::Simulator::kMalformed;
    return run;
}

AssetFolder::AssetFolder(const std::string& name) {
    // The process id keeps test processes running in parallel out of each other's folders.
    path_ = testing::TempDir() + "faults-" + name + "-" + std::to_string(getpid());
    fs::remove_all(path_);
    fs::create_directories(path_);
    // Links are as good as copies to a reader, and far quicker to make.
    for (const std::string& file : files()) {
        fs::create_symlink(fs::path(SURGERY_ASSET_DIR) / file, fs::path(path_) / file);
    }
}

AssetFolder::~AssetFolder() {
    // The error_code overload is used because an exception leaving a destructor would end the
    // process.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void AssetFolder::remove(const std::string& file) {
    fs::remove(fs::path(path_) / file);
}

void AssetFolder::write(const std::string& file, const std::string& bytes) {
    // The link must go first: opening it for writing would follow it and overwrite the build's own
    // file.
    remove(file);
    std::ofstream(fs::path(path_) / file, std::ios::binary) << bytes;
}

std::string AssetFolder::original(const std::string& file) {
    std::ifstream in(fs::path(SURGERY_ASSET_DIR) / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> AssetFolder::files() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(SURGERY_ASSET_DIR)) {
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    // Directory iteration has no specified order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace faults
