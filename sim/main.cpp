// surgery-sim: runs the game headless from a script and prints its trace.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "driver/options.h"
#include "driver/simulator.h"
#include "framework/scene_flow.h"

// Answers help and screen list requests without starting a game; otherwise it feeds the script,
// from a file or standard input, to one simulator line by line and stops at the first line that is
// refused. Bad options and an unreadable script return 2 before anything is launched. Once the
// simulator has launched, the exit status is kFinished, or kMalformed after a refused line.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = driver::parse_command_line(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "surgery-sim: " << *error << '\n';
        return 2;
    }
    const driver::CommandLine& command_line = std::get<driver::CommandLine>(parsed);
    if (command_line.help) {
        std::cout << driver::usage() << '\n';
        return 0;
    }
    if (command_line.list_screens) {
        for (const std::string& screen : framework::flow_screens()) std::cout << screen << '\n';
        return 0;
    }

    std::ifstream file;
    std::istream* script = &std::cin;
    if (command_line.script != "-") {
        file.open(command_line.script);
        if (!file) {
            std::cerr << "surgery-sim: cannot read script '" << command_line.script << "'\n";
            return 2;
        }
        script = &file;
    }

    // The trace is the bulk of the work: write it in large blocks, except to
    // someone typing commands, who wants each answer at once.
    std::ios::sync_with_stdio(false);
    // Static because std::cout keeps using this buffer after main returns, when it is flushed
    // again at exit.
    static char buffer[1 << 16];
    std::cout.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    // Both tests are needed: a script read from a file is not interactive even when standard input
    // is a terminal.
    const bool interactive = script == &std::cin && isatty(STDIN_FILENO);

    driver::Simulator simulator(command_line.options);
    simulator.launch(std::cout);
    int status = driver::Simulator::kFinished;
    std::string line;
    for (int number = 1; std::getline(*script, line); ++number) {
        if (!simulator.execute(line, number)) {
            status = driver::Simulator::kMalformed;
            break;
        }
        if (interactive) std::cout.flush();
    }
    // A refused line breaks out of the loop instead of returning, so shutdown and the final flush
    // run on that path too.
    simulator.shutdown();
    std::cout.flush();
    return status;
}
