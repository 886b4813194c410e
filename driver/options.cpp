/*
 * Reads the command line into a CommandLine, or into a message about the first bad argument.
 * parse_command_line goes through the arguments once from left to right, checking each value as it
 * comes. A repeated option overwrites the earlier one, while a second script is refused. On an
 * error the half-filled CommandLine is dropped, so callers see either a complete result or the
 * message.
 */
#include "driver/options.h"

#include <charconv>
#include <string_view>

#include "framework/scene_flow.h"

#ifndef SURGERY_DEFAULT_ASSETS
// Used when the build defines no folder. The path is relative, so it depends on the working
// directory.
#define SURGERY_DEFAULT_ASSETS "assets"
#endif

namespace driver {
namespace {

// from_chars stops at the first character it can't use, so the end check is what refuses "12x". By
// then value already holds 12, so callers must not use it after a false return.
bool parse_int(std::string_view text, int& value) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string malformed(const std::string& option, const std::string& value, const char* expected) {
    return "malformed value " + quoted(value) + " for " + option + " (expected " + expected + ")";
}

}  // namespace

std::string Options::default_asset_dir() { return SURGERY_DEFAULT_ASSETS; }

const char* usage() {
    return "usage: surgery-sim [--screen WxH] [--start CLASS] [--music N] [--host all|none] "
           "[--ad-available 0|1] [--assets DIR] [SCRIPT|-]\n"
           "       surgery-sim --list-screens    the game's screen classes, one a line, in the "
           "order of the flow";
}

bool parse_screen_size(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "10x20x30" leaves "20x30",
    // which parse_int refuses. Width may already be written when the height fails.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string_view all(text);
    // Leading signs are not part of a size.
    if (all.substr(0, x).starts_with('-') || all.substr(x + 1).starts_with('-')) return false;
    return parse_int(all.substr(0, x), width) && parse_int(all.substr(x + 1), height) && width > 0 &&
           height > 0;
}

std::variant<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    bool have_script = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Help doesn't end the parse, so a bad argument after it still gives a message.
        if (arg == "-h" || arg == "--help") {
            cl.help = true;
            continue;
        }
        if (arg == "--list-screens") {
            cl.list_screens = true;
            continue;
        }
        // A lone "-" is a script, and so is an empty argument. The separate flag is needed because
        // script already starts out as "-".
        if (arg == "-" || !arg.starts_with('-')) {
            if (have_script) return "more than one script: " + quoted(cl.script) + " and " + quoted(arg);
            cl.script = arg;
            have_script = true;
            continue;
        }
        // Both "--opt value" and "--opt=value".
        std::string value;
        bool have_value = false;
        // Cuts at the first '=', so "--assets=a=b" gives the value "a=b". "--assets=" counts as
        // having an empty value and doesn't take the next argument.
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            have_value = true;
        }
        static const char* const kOptions[] = {"--screen", "--start", "--music", "--host",
                                               "--ad-available", "--assets"};
        bool known = false;
        for (const char* name : kOptions) known = known || arg == name;
        if (!known || !arg.starts_with("--")) return "unknown option " + quoted(arg);
        if (!have_value) {
            if (i + 1 >= args.size()) return "option " + arg + " needs a value";
            // The next argument is taken whatever it looks like, which lets "--music -1" work.
            value = args[++i];
        }

        Options& o = cl.options;
        if (arg == "--screen") {
            if (!parse_screen_size(value, o.screen_width, o.screen_height))
                return malformed(arg, value, "WxH in pixels, e.g. 1080x1920");
        } else if (arg == "--start") {
            if (!framework::find_screen(value)) return "unknown screen class " + quoted(value) + " for --start";
            o.start = value;
        } else if (arg == "--music") {
            if (!parse_int(value, o.music)) return malformed(arg, value, "a whole number");
        } else if (arg == "--host") {
            if (value != "all" && value != "none") return malformed(arg, value, "all or none");
            o.host_methods = value == "all";
        } else if (arg == "--ad-available") {
            if (value != "0" && value != "1") return malformed(arg, value, "0 or 1");
            o.ad_available = value == "1";
        } else {
            // Only --assets can get here. A name added to kOptions needs its own branch above, or
            // its value would be stored as the asset folder.
            if (value.empty()) return malformed(arg, value, "a folder");
            o.assets = value;
        }
    }
    return cl;
}

}  // namespace driver
