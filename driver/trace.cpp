/*
 * Builds each JSON line in one reused buffer and writes it out whole. begin() starts the buffer
 * with the time, frame and event name, the field methods append to it, and end() closes and writes
 * it. A Trace holds a single line, so each begin() needs its end() before the next one; beginning
 * again sooner would discard the unfinished line.
 */
#include "driver/trace.h"

#include <charconv>
#include <cmath>

namespace driver {
namespace {

// The largest double has 309 digits before the point, so 400 bytes hold it with its sign, dot and
// the 3 or 6 decimals used here.
void append_fixed(std::string& out, double value, int decimals) {
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out.append(buf, result.ptr);
}

}  // namespace

void append_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const size_t start = out.size();
    // The fixed format always gives a dot here, so stripping zeros cannot eat into the whole part:
    // 100.000000 becomes 100 and 2.500000 becomes 2.5.
    append_fixed(out, value, 6);
    // Drop the zeros a fixed format pads with, then a dot left alone.
    size_t end = out.size();
    while (out[end - 1] == '0') --end;
    if (out[end - 1] == '.') --end;
    out.resize(end);
    // A tiny negative rounds to "-0", which is just 0.
    if (out.compare(start, std::string::npos, "-0") == 0) out.replace(start, 2, "0");
}

std::string format_number(double value) {
    std::string out;
    append_number(out, value);
    return out;
}

void append_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Writes the comma before a field, not after it, so no trailing comma has to be removed.
void TraceLine::key(std::string_view name) {
    if (!first_in_object_) buffer_ += ',';
    first_in_object_ = false;
    append_string(buffer_, name);
    buffer_ += ':';
}

TraceLine& TraceLine::str(std::string_view name, std::string_view value) {
    key(name);
    append_string(buffer_, value);
    return *this;
}

TraceLine& TraceLine::num(std::string_view name, double value) {
    key(name);
    append_number(buffer_, value);
    return *this;
}

TraceLine& TraceLine::integer(std::string_view name, std::int64_t value) {
    key(name);
    // The longest 64-bit value takes 20 characters, sign included.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    buffer_.append(buf, result.ptr);
    return *this;
}

TraceLine& TraceLine::boolean(std::string_view name, bool value) {
    key(name);
    buffer_ += value ? "true" : "false";
    return *this;
}

TraceLine& TraceLine::numbers(std::string_view name, const double* values, int count) {
    key(name);
    buffer_ += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0) buffer_ += ',';
        append_number(buffer_, values[i]);
    }
    buffer_ += ']';
    return *this;
}

TraceLine& TraceLine::strings(std::string_view name, const std::vector<std::string>& values) {
    key(name);
    buffer_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) buffer_ += ',';
        append_string(buffer_, values[i]);
    }
    buffer_ += ']';
    return *this;
}

TraceLine& TraceLine::null(std::string_view name) {
    key(name);
    buffer_ += "null";
    return *this;
}

// The flag makes the first inner field go without a comma. close() clears it, since the outer
// object then holds at least this one, so a single flag serves nesting of any depth.
TraceLine& TraceLine::open(std::string_view name) {
    key(name);
    buffer_ += '{';
    first_in_object_ = true;
    return *this;
}

TraceLine& TraceLine::close() {
    buffer_ += '}';
    first_in_object_ = false;
    return *this;
}

// The time keeps all 3 decimals, unlike other numbers: 90 slots give 1.500. The flag starts false
// because "t" is already in the object.
TraceLine& Trace::begin(std::string_view ev) {
    std::string& b = line_.buffer_;
    b.assign("{\"t\":");
    append_fixed(b, static_cast<double>(slots_) / 60.0, 3);
    line_.first_in_object_ = false;
    line_.integer("f", static_cast<std::int64_t>(frames_ ? frames_() : 0));
    line_.str("ev", ev);
    return line_;
}

// Does not flush, so the line may wait in the stream's buffer.
void Trace::end() {
    line_.buffer_ += "}\n";
    out_.write(line_.buffer_.data(), static_cast<std::streamsize>(line_.buffer_.size()));
}

}  // namespace driver
