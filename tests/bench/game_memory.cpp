// game_memory: how much memory the game takes, in a process of its own so no
// benchmark's allocations count. Prints one JSON object a line.
//
//   game_memory whole-game      the peak resident memory of one whole game
//   game_memory whole-games N   heap in use and resident memory after one whole
//                               game and after N of them, one after the other
//                               in one simulator
//   game_memory scene-changes   resident memory, heap in use, the engine's live
//                               objects and its containers' room after 100,
//                               1,000, 10,000 and 20,000 scene changes
//                               (title <-> patient list)
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "driver/simulator.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/hooks.h"
#include "engine/node.h"
#include "whole_game.h"

namespace {

using engine::Director;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A "VmRSS:" or "VmHWM:" figure of this process, in KiB.
long status_kib(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    }
    return -1;
}

int whole_game() {
    const auto script = bench::whole_game_script();
    const std::uint64_t slots = bench::play_whole_game(script);
    std::printf("{\"game_s\":%.2f,\"peak_rss_kib\":%ld,\"rss_kib\":%ld}\n",
                static_cast<double>(slots) / 60, status_kib("VmHWM:"), status_kib("VmRSS:"));
    return 0;
}

// The same game played again and again in one simulator: nothing the game or
// the simulator keeps may grow with the games played (the sound calls once did).
int whole_games(long games) {
    NullBuffer nothing;
    std::ostream trace(&nothing);
    const auto script = bench::whole_game_script();
    driver::Simulator simulator;
    simulator.launch(trace);
    int number = 0;
    for (long game = 1; game <= games; ++game) {
        for (const std::string& line : script) simulator.execute(line, ++number);
        if (game == 1 || game == games) {
            std::printf("{\"games\":%ld,\"heap_bytes\":%zu,\"rss_kib\":%ld}\n", game,
                        mallinfo2().uordblks, status_kib("VmRSS:"));
        }
    }
    simulator.shutdown();
    return 0;
}

// What the engine holds after `changes` scene changes.
void report(long changes) {
    Director& d = Director::instance();
    const engine::EngineFootprint f = d.footprint();
    std::printf(
        "{\"changes\":%ld,\"rss_kib\":%ld,\"nodes\":%ld,\"actions\":%zu,\"timers\":%zu,"
        "\"listeners\":%zu,\"particle_systems\":%zu,\"capacity\":%zu,\"heap_bytes\":%zu}\n",
        changes, status_kib("VmRSS:"), engine::Node::live_count(), f.actions, f.timers,
        f.listeners, f.particle_systems, f.capacity, mallinfo2().uordblks);
}

int scene_changes() {
    NullBuffer nothing;
    std::ostream trace(&nothing);
    driver::Simulator simulator;
    simulator.launch(trace);
    // Counted on top of the simulator's own observer.
    long changes = 0;  // the first scene ran before this counts
    auto traced = engine::hooks().scene_running;
    engine::hooks().scene_running = [&changes, traced](engine::Scene& scene) {
        ++changes;
        if (traced) traced(scene);
    };
    int number = 0;
    auto run = [&](const char* line) { simulator.execute(line, ++number); };
    run("wait 2.5");
    for (const long checkpoint : {100L, 1000L, 10000L, 20000L}) {
        while (changes < checkpoint) {
            const long before = changes;
            // The play button to the patient list, its back key home again.
            run("down 550.33 325.39");
            run("up 550.33 325.39");
            run("wait 0.5");
            run("key back");
            run("wait 2");
            if (changes != before + 2) {
                std::fprintf(stderr, "game_memory: the title and the patient list stopped changing\n");
                return 1;
            }
        }
        report(changes);
    }
    simulator.shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard output's buffer is made here, not by the first report, so the
    // later reports do not count it as the game's.
    static char out_buffer[4096];
    std::setvbuf(stdout, out_buffer, _IOLBF, sizeof out_buffer);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "whole-game") return whole_game();
    if (mode == "scene-changes") return scene_changes();
    if (mode == "whole-games" && argc > 2) return whole_games(std::max(1L, std::atol(argv[2])));
    std::fprintf(stderr, "usage: game_memory whole-game|whole-games N|scene-changes\n");
    return 2;
}
