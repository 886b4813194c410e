// surgery: the desktop player. Plays the game in a window with the mouse as
// the finger, or plays a simulator script in the window.
#define SDL_MAIN_HANDLED
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "player/options.h"
#include "player/player.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = player::parse_command_line(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "surgery: " << *error << '\n';
        return 2;
    }
    const player::CommandLine& command_line = std::get<player::CommandLine>(parsed);
    if (command_line.help) {
        std::cout << player::usage() << '\n';
        return 0;
    }
    player::Player session(command_line.options);
    return session.run();
}
