/*
 * Formats each message into a string, then passes it to the installed sink or, without one, to
 * stderr with a newline added. Function-local statics hold the sinks, so they exist even if
 * another file logs during static initialisation.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

DebugLogSink& debug_sink() {
    static DebugLogSink sink;
    return sink;
}

AndroidLogSink& android_sink() {
    static AndroidLogSink sink;
    return sink;
}

std::string vformat(const char* format, va_list args) {
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real write.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // "a%d" with 12 measures 3; the extra byte is for the terminator, which lands in the string's
    // own end slot.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

std::string_view priority_name(LogPriority priority) {
    switch (priority) {
        case LogPriority::verbose: return "verbose";
        case LogPriority::debug: return "debug";
        case LogPriority::info: return "info";
        case LogPriority::warn: return "warn";
        case LogPriority::error: return "error";
    }
    return "unknown";
}

void set_debug_log_sink(DebugLogSink sink) { debug_sink() = std::move(sink); }
void set_android_log_sink(AndroidLogSink sink) { android_sink() = std::move(sink); }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    if (debug_sink()) {
        debug_sink()(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void android_log(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    if (android_sink()) {
        android_sink()(priority, tag, text);
    } else {
        // data() can go to %s because priority_name returns whole string literals, which are
        // null-terminated.
        std::fprintf(stderr, "%s/%s: %s\n", priority_name(priority).data(), tag, text.c_str());
    }
}

}  // namespace engine
