// The desktop player's settings and its command line.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace player {

/// How one session of the player is set up.
struct Options {
    /// The screen the game sees, in pixels, portrait (a 3:4 tablet by default: on a
    /// desktop nothing needs squeezing to a phone's width).
    int screen_width = 1536;
    int screen_height = 2048;
    /// Window size as a fraction of the game's screen; 0 fits it to the desktop.
    double window_scale = 0;
    /// The class of the first scene.
    std::string start = "HelloWorld";
    /// The asset folder; the one the build made unless set.
    std::string assets;
    /// A script of simulator commands to play in the window; empty for none.
    std::string script;
    /// Quit after this many frames (sixtieths of a second); 0 runs until closed.
    std::int64_t frames = 0;
    /// Run the game steps as fast as they can be drawn instead of in real time.
    bool fast = false;
    /// MUSIC is 0: the game plays no sound at all.
    bool mute = false;
    /// Print the frame rate every two seconds.
    bool show_fps = false;
};

/// What the command line asks for.
struct CommandLine {
    Options options;
    /// Only the usage was asked for.
    bool help = false;
};

/// The usage text.
const char* usage();

/// Reads the arguments after the program name. A bad one gives a one-line
/// message naming it instead.
std::variant<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args);

}  // namespace player
