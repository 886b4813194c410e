// What the fault tests share: the whole game as one script, one in-process
// run of it with its trace read back, and an asset folder to spoil.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"
#include "json_subset.h"

namespace driver {
class Simulator;
}

namespace faults {

/// The whole game as one script: the title screen's play button, then every
/// patient's end-to-end scenario in turn, each from the patient list back to it.
const std::vector<std::string>& whole_game_script();

/// The screens the whole game shows, in order, when nothing is wrong.
const std::vector<std::string>& whole_game_screens();

/// One run of the game, read back.
struct GameRun {
    int status = 0;
    std::vector<scenario::Json> events;
    /// The trace lines the events were read from, one each.
    std::vector<std::string> lines;
    /// Nodes still alive once the game was shut down, beyond those alive before.
    long nodes_left = 0;
    /// JNI calls the host saw made the wrong way (with an exception pending, ...).
    int host_misuse = 0;

    /// The events named `ev`.
    std::vector<const scenario::Json*> of(const std::string& ev) const;
    /// The screens that became the running one, in order.
    std::vector<std::string> screens() const;
    /// The files reported missing, in order.
    std::vector<std::string> missing() const;
};

/// The game played line by line, for tests that reach into it in between.
class Game {
public:
    explicit Game(const driver::Options& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Runs one script line; false when the simulator refuses it.
    bool line(const std::string& text);
    driver::Simulator& simulator() { return *simulator_; }
    /// Shuts the game down and reads its trace back.
    GameRun finish();

private:
    long nodes_before_ = 0;
    int lines_ = 0;
    std::ostringstream trace_;
    std::unique_ptr<driver::Simulator> simulator_;
};

/// Called between launch and the first line (to make a host method throw).
using Setup = std::function<void(driver::Simulator&)>;

/// Runs `script` in-process from launch to shutdown. A line the simulator
/// refuses ends the run with status 2, as surgery-sim does.
GameRun run_game(const driver::Options& options, const std::vector<std::string>& script,
                 const Setup& setup = {});

/// The build's asset folder as links in a fresh temporary folder, to break
/// one file of it without touching the build.
class AssetFolder {
public:
    explicit AssetFolder(const std::string& name);
    ~AssetFolder();
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    const std::string& path() const { return path_; }
    void remove(const std::string& file);
    /// Replaces the file by `bytes`.
    void write(const std::string& file, const std::string& bytes);
    /// The file's bytes as the build made it.
    static std::string original(const std::string& file);
    /// Every file of the build's asset folder, sorted.
    static std::vector<std::string> files();

private:
    std::string path_;
};

}  // namespace faults
