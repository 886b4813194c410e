// The simulator's trace: one JSON object a line, written to a buffered stream.
// Every line starts with the simulated time, the frame count and the event
// name; the fields that follow are added in the order they are given.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

/// Appends a number the trace way: at most 6 decimals, trailing zeros
/// dropped, whole numbers plainly, no "-0"; null when it is not finite.
void append_number(std::string& out, double value);
/// The same as a new string (tests and tools).
std::string format_number(double value);
/// Appends a JSON string literal, escaping quotes, backslashes and control bytes.
void append_string(std::string& out, std::string_view text);

/// Builds one trace line into a buffer that is reused from line to line.
class TraceLine {
public:
    /// A string field.
    TraceLine& str(std::string_view key, std::string_view value);
    /// A number field, written the trace way (see append_number).
    TraceLine& num(std::string_view key, double value);
    /// A whole-number field, written in full.
    TraceLine& integer(std::string_view key, std::int64_t value);
    /// A true/false field.
    TraceLine& boolean(std::string_view key, bool value);
    /// A field holding an array of numbers.
    TraceLine& numbers(std::string_view key, const double* values, int count);
    /// A field holding an array of strings.
    TraceLine& strings(std::string_view key, const std::vector<std::string>& values);
    /// A field that is null.
    TraceLine& null(std::string_view key);
    /// Opens a nested object; the next fields go into it until close().
    TraceLine& open(std::string_view key);
    TraceLine& close();

private:
    friend class Trace;
    void key(std::string_view name);

    std::string buffer_;
    bool first_in_object_ = false;
};

/// Where the trace goes, and the clock every line is stamped with.
class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    /// Reads the frames run so far, asked afresh for every line.
    using FrameCounter = std::uint64_t (*)();

    /// Sets the clock: time is `slots` sixtieths of a second, and the frame
    /// count comes from `frames` (none: 0).
    void set_clock(std::uint64_t slots) { slots_ = slots; }
    void set_frame_counter(FrameCounter frames) { frames_ = frames; }
    /// Starts a line for event `ev`; add fields to it, then end() it.
    TraceLine& begin(std::string_view ev);
    /// Finishes the line begun last and writes it out.
    void end();
    /// Writes a whole line with no fields beyond the stamp.
    void event(std::string_view ev) {
        begin(ev);
        end();
    }
    /// The stream the lines go to (to flush it).
    std::ostream& stream() { return out_; }

private:
    std::ostream& out_;
    TraceLine line_;
    std::uint64_t slots_ = 0;
    FrameCounter frames_ = nullptr;
};

}  // namespace driver
