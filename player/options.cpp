/*
 * Turns the command line into a CommandLine, or into an error message for the caller to print. An
 * argument is split into a name and perhaps a value, the name is looked up in two tables, and the
 * branch for it checks and stores the value. The first error ends the parse. Options are applied
 * from left to right, so a later one overwrites an earlier one; --device and --screen fill the
 * same two fields, and the last given wins.
 */
#include "player/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "driver/options.h"
#include "framework/scene_flow.h"

namespace player {
namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string malformed(const std::string& option, const std::string& value, const char* expected) {
    return "malformed value " + quoted(value) + " for " + option + " (expected " + expected + ")";
}

// Accepts a whole number above 0 that fills the entire text: "60" passes, while "0", "-5", "60s"
// and a number too large for 64 bits do not. For "60s" value already holds 60 when false is
// returned, so callers must not use it then.
bool parse_count(const std::string& text, std::int64_t& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value > 0;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away. "0.5" and "4" pass;
// "0", "4.5" and "0.5x" do not.
bool parse_fraction(const std::string& text, double& value) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value) && value > 0 && value <= 4;
}

// The devices the game is made for: a 9:16 phone and a 3:4 tablet.
struct Device {
    const char* name;
    int width, height;
};
constexpr Device kDevices[] = {{"phone", 1080, 1920}, {"tablet", 1536, 2048}};

// Options that take a value; the rest are switches.
constexpr std::string_view kValued[] = {"--device", "--screen", "--scale", "--start",
                                        "--assets", "--script", "--frames"};
constexpr std::string_view kSwitches[] = {"--fast", "--mute", "--fps"};

}  // namespace

// The names, sizes and defaults in this text are written by hand, so a change to the tables above
// or to the parser has to be repeated here.
const char* usage() {
    return "usage: surgery [--device tablet|phone] [--screen WxH] [--scale F] [--start CLASS]\n"
           "               [--assets DIR] [--script FILE] [--frames N] [--fast] [--mute] [--fps]\n"
           "  --device    the screen the game sees: tablet 1536x2048 (default) or phone 1080x1920\n"
           "  --screen    the screen the game sees, in pixels (portrait), instead of a device\n"
           "  --scale     window size as a fraction of that screen (default: fit the desktop)\n"
           "  --start     class of the first screen instead of HelloWorld\n"
           "  --assets    the asset folder (default: the one the build made)\n"
           "  --script    play a simulator script in the window; 'shot FILE.png' saves a\n"
           "              picture of the game's screen, 'quit' ends the player\n"
           "  --frames    quit after N frames (sixtieths of a second)\n"
           "  --fast      run the game as fast as it can be drawn, not in real time\n"
           "  --mute      no sound at all (MUSIC is 0)\n"
           "  --fps       print the frame rate every two seconds\n"
           "Mouse or finger: the finger. Escape, Backspace: the back key.";
}

std::variant<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    Options& o = cl.options;
    // Set before the loop so that --assets can replace it.
    o.assets = driver::Options::default_asset_dir();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after a help request, so a bad argument later in the line still
            // gives an error instead of the help.
            cl.help = true;
            continue;
        }
        // Both "--opt value" and "--opt=value".
        std::string value;
        bool have_value = false;
        // The split is at the first equals sign, so --assets=a=b gives the value a=b. An empty
        // value still counts as given, which is why --mute= is refused.
        if (const size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            have_value = true;
        }
        bool valued = false, switch_ = false;
        for (std::string_view name : kValued) valued = valued || arg == name;
        for (std::string_view name : kSwitches) switch_ = switch_ || arg == name;
        if (!valued && !switch_) return "unknown option " + quoted(arg);
        if (switch_) {
            if (have_value) return "option " + arg + " takes no value";
            if (arg == "--fast") o.fast = true;
            if (arg == "--mute") o.mute = true;
            if (arg == "--fps") o.show_fps = true;
            continue;
        }
        if (!have_value) {
            if (i + 1 >= args.size()) return "option " + arg + " needs a value";
            // Moving the index on keeps the value from being read as an option. Whatever comes
            // next is taken, so in --frames --fast the word --fast becomes the value and is
            // reported as malformed.
            value = args[++i];
        }

        if (arg == "--device") {
            const Device* found = nullptr;
            for (const Device& d : kDevices) {
                if (value == d.name) found = &d;
            }
            if (!found) return malformed(arg, value, "phone or tablet");
            o.screen_width = found->width;
            o.screen_height = found->height;
        } else if (arg == "--screen") {
            // Either side may be at most 8192, so a width of 8193 is refused whatever the height.
            if (!driver::parse_screen_size(value, o.screen_width, o.screen_height) ||
                o.screen_width > 8192 || o.screen_height > 8192)
                return malformed(arg, value, "WxH in pixels, e.g. 1080x1920");
        } else if (arg == "--scale") {
            if (!parse_fraction(value, o.window_scale))
                return malformed(arg, value, "a fraction above 0, at most 4");
        } else if (arg == "--start") {
            // Looked up while parsing, so a mistyped class ends the program with a message before
            // a player is created.
            if (!framework::find_screen(value))
                return "unknown screen class " + quoted(value) + " for --start";
            o.start = value;
        } else if (arg == "--assets") {
            // An empty value comes from --assets= or an empty argument; whether the folder exists
            // is not tested here.
            if (value.empty()) return malformed(arg, value, "a folder");
            o.assets = value;
        } else if (arg == "--script") {
            if (value.empty()) return malformed(arg, value, "a file");
            o.script = value;
        } else {
            // Reached by --frames, the one valued name without a branch of its own. A name added
            // to kValued needs a branch above, or its value would be read as a frame count.
            if (!parse_count(value, o.frames))
                return malformed(arg, value, "a whole number above 0");
        }
    }
    return cl;
}

}  // namespace player
