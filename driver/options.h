// The simulator's settings and its command line.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio.h"

namespace driver {

/// How one run of the game is set up.
struct Options {
    /// The device screen in pixels, portrait.
    int screen_width = 768;
    int screen_height = 1024;
    /// The class of the first scene.
    std::string start = "HelloWorld";
    /// The value of MUSIC before launch.
    int music = 1;
    /// The host activity has all its host methods (or none).
    bool host_methods = true;
    /// What the host answers when asked whether an interstitial is available.
    bool ad_available = false;
    /// The asset folder; the one the build made unless set.
    std::string assets = default_asset_dir();
    /// Keep the sound calls for a test to read (the recording backend); off,
    /// they are only traced and handed to `audio_listener`.
    bool record_audio = true;
    /// Told of every sound call after the trace, from launch on.
    std::function<void(const engine::AudioCall&)> audio_listener;

    static std::string default_asset_dir();
};

/// What the command line asks for.
struct CommandLine {
    Options options;
    /// The script file; "-" for standard input.
    std::string script = "-";
    /// Only the usage was asked for.
    bool help = false;
    /// Only the game's screen classes were asked for.
    bool list_screens = false;
};

/// The usage summary: one line a way of running it.
const char* usage();

/// Reads the arguments after the program name. A bad one gives a one-line
/// message naming it instead.
std::variant<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args);

/// Reads "WxH" with both sides positive whole numbers; false for anything else.
bool parse_screen_size(const std::string& text, int& width, int& height);

}  // namespace driver
