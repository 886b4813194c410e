// The simulator's script language: one command a line, `#` to the end of the
// line is a comment, blank lines are skipped. Numbers are decimal and may be
// negative or fractional, never infinite or NaN; counts and ids are whole
// numbers, and waits and counts are bounded so that no line runs for ever.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace driver {

/// The longest `wait`, in seconds: a day of play.
constexpr double kMaxWaitSeconds = 86400;
/// The most frames one `frames` runs, and the most move events one `moves` sends.
constexpr std::int64_t kMaxCount = 10'000'000;

/// One parsed script line.
struct Command {
    enum class Kind {
        nothing,  // a blank or comment-only line
        down,
        move,
        up,
        cancel,
        moves,
        key,
        wait,
        frames,
        background,
        foreground,
        get,
        state,
        tree,
        tasks,
    };
    Kind kind = Kind::nothing;
    /// The touch point; for `moves` the start point.
    double x = 0, y = 0;
    /// The end point of `moves`.
    double x2 = 0, y2 = 0;
    int touch_id = 0;
    /// Frames to run (`wait`, `frames`), move events (`moves`) or the key code (`key`).
    std::int64_t count = 0;
    /// The node name of `get`.
    std::string name;
};

/// Why a line could not be read.
struct ParseError {
    std::string why;
};

/// Reads one line; a malformed one gives the reason instead.
std::variant<Command, ParseError> parse_line(std::string_view line);

/// The line as it is reported: without its line ending.
std::string_view strip_line_ending(std::string_view line);

/// Reads a decimal number ("-12.5", ".5", "3"); false for anything else.
bool parse_decimal(std::string_view token, double& value);
/// Reads a whole number ("-3", "42"); false for anything else.
bool parse_integer(std::string_view token, std::int64_t& value);

}  // namespace driver
