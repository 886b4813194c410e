/*
 * Turns one script line into a Command, or into a ParseError that says why it can't. parse_line
 * drops the line ending and comment, splits the rest into words, then tries the touch table, the
 * bare table and the words with rules of their own. Numbers go through parse_decimal or
 * parse_integer, which accept a token only as a whole. The kind is set after the arguments have
 * passed, and no state is carried from line to line.
 */
#include "driver/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace driver {
namespace {

using Kind = Command::Kind;

/// The commands that take a touch point and an optional touch id.
struct TouchCommand {
    // Compared exactly, so case matters: "Down" is an unknown command.
    std::string_view word;
    Kind kind;
};
constexpr TouchCommand kTouchCommands[] = {
    {"down", Kind::down}, {"move", Kind::move}, {"up", Kind::up}, {"cancel", Kind::cancel}};

/// The commands that take nothing.
constexpr TouchCommand kBareCommands[] = {{"background", Kind::background},
                                          {"foreground", Kind::foreground},
                                          {"state", Kind::state},
                                          {"tree", Kind::tree},
                                          {"tasks", Kind::tasks}};

// A newline is not in the list: parse_line has removed those at the end, and one inside the line
// would become part of a word.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The tokens are views into the line, valid only as long as its text. parse_line copies what has
// to outlive it, such as a node name or a quoted token.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        // Trailing blanks leave start at the end of the line, and this test keeps them from adding
        // an empty token.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A touch id must fit an int; frame and move counts must not be negative.
bool read_touch_id(std::string_view token, int& id) {
    // Read as 64 bits first, so that 3000000000 is seen to be out of range instead of being
    // changed by the cast.
    std::int64_t value = 0;
    if (!parse_integer(token, value)) return false;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    id = static_cast<int>(value);
    return true;
}

ParseError fail(std::string why) { return ParseError{std::move(why)}; }

std::string quoted(std::string_view token) { return "'" + std::string(token) + "'"; }

}  // namespace

std::string_view strip_line_ending(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Checks the shape before converting, because from_chars alone would also accept "inf" and "nan".
bool parse_decimal(std::string_view token, double& value) {
    // Sign, digits with at most one dot (at least one digit), then an optional exponent.
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    int digits = 0, dots = 0;
    for (; i < token.size() && (is_digit(token[i]) || token[i] == '.'); ++i) {
        if (token[i] == '.') ++dots;
        else ++digits;
    }
    // ".5" and "5." pass with one digit and one dot; "." has no digit and "1.2.3" has two dots.
    if (digits == 0 || dots > 1) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        const size_t exponent = i;
        while (i < token.size() && is_digit(token[i])) ++i;
        if (i == exponent) return false;
    }
    if (i != token.size()) return false;
    // from_chars takes no leading '+'.
    const size_t from = token[0] == '+' ? 1 : 0;
    const auto result = std::from_chars(token.data() + from, token.data() + token.size(), value);
    // The shape check lets "1e999" through; it is refused here because from_chars reports it as
    // out of range.
    return result.ec == std::errc() && result.ptr == token.data() + token.size() && std::isfinite(value);
}

bool parse_integer(std::string_view token, std::int64_t& value) {
    const size_t from = !token.empty() && token[0] == '+' ? 1 : 0;
    // Catches both the empty token (0 == 0) and a lone "+" (1 == 1).
    if (from == token.size()) return false;
    // With its plus skipped, "+-5" would otherwise be read as -5.
    if (token[from] == '-' && from == 1) return false;
    const auto result = std::from_chars(token.data() + from, token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

std::variant<Command, ParseError> parse_line(std::string_view line) {
    line = strip_line_ending(line);
    // The cut is made even inside a word: "get a#b" asks for node "a".
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> t = split(line);
    Command c;
    if (t.empty()) return c;
    const std::string_view word = t[0];
    // The empty line has already returned, so the subtraction can't wrap around.
    const size_t args = t.size() - 1;

    for (const TouchCommand& tc : kTouchCommands) {
        if (word != tc.word) continue;
        if (args < 2 || args > 3) return fail(std::string(word) + " takes X Y [ID]");
        if (!parse_decimal(t[1], c.x)) return fail("not a number: " + quoted(t[1]));
        if (!parse_decimal(t[2], c.y)) return fail("not a number: " + quoted(t[2]));
        if (args == 3 && !read_touch_id(t[3], c.touch_id)) return fail("not a touch id: " + quoted(t[3]));
        c.kind = tc.kind;
        return c;
    }
    for (const TouchCommand& bc : kBareCommands) {
        if (word != bc.word) continue;
        if (args != 0) return fail(std::string(word) + " takes nothing");
        c.kind = bc.kind;
        return c;
    }
    if (word == "moves") {
        if (args < 5 || args > 6) return fail("moves takes X1 Y1 X2 Y2 N [ID]");
        // The pointers follow the order of the tokens, so one loop fills the start point and then
        // the end point from t[1] to t[4].
        double* coords[] = {&c.x, &c.y, &c.x2, &c.y2};
        for (size_t i = 0; i < 4; ++i) {
            if (!parse_decimal(t[i + 1], *coords[i])) return fail("not a number: " + quoted(t[i + 1]));
        }
        if (!parse_integer(t[5], c.count) || c.count < 0) return fail("not a move count: " + quoted(t[5]));
        // The limit is spelled out in the message, so a change to kMaxCount must be made there as
        // well.
        if (c.count > kMaxCount) return fail("more than 10000000 moves: " + quoted(t[5]));
        if (args == 6 && !read_touch_id(t[6], c.touch_id)) return fail("not a touch id: " + quoted(t[6]));
        c.kind = Kind::moves;
        return c;
    }
    if (word == "key") {
        if (args != 1) return fail("key takes back or a key code");
        if (t[1] == "back") {
            // "key back" gives the same command as "key 6". Other codes are held to the range of
            // int, although count is wider.
            c.count = 6;
        } else if (!parse_integer(t[1], c.count) || c.count < std::numeric_limits<int>::min() ||
                   c.count > std::numeric_limits<int>::max()) {
            return fail("not a key: " + quoted(t[1]));
        }
        c.kind = Kind::key;
        return c;
    }
    if (word == "wait") {
        double seconds = 0;
        if (args != 1) return fail("wait takes seconds");
        if (!parse_decimal(t[1], seconds) || seconds < 0) return fail("not a time in seconds: " + quoted(t[1]));
        if (seconds > kMaxWaitSeconds) return fail("longer than 86400 seconds: " + quoted(t[1]));
        // Converts at 60 frames a second, to the nearest frame: 0.5 gives 30, 0.01 (0.6 of a
        // frame) gives 1 and 0.008 (0.48) gives 0. The limit above keeps the result to 5184000 at
        // most, below kMaxCount.
        c.count = std::llround(seconds * 60);
        c.kind = Kind::wait;
        return c;
    }
    if (word == "frames") {
        if (args != 1) return fail("frames takes a count");
        // Zero is accepted and stands for no frames at all.
        if (!parse_integer(t[1], c.count) || c.count < 0) return fail("not a frame count: " + quoted(t[1]));
        if (c.count > kMaxCount) return fail("more than 10000000 frames: " + quoted(t[1]));
        c.kind = Kind::frames;
        return c;
    }
    if (word == "get") {
        if (args != 1) return fail("get takes one node name");
        // Exactly one token is taken, so a name with a blank in it can't be asked for.
        c.name = std::string(t[1]);
        c.kind = Kind::get;
        return c;
    }
    return fail("unknown command " + quoted(word));
}

}  // namespace driver
