// The engine's two logs: the printf-style debug log every screen writes to,
// and a stand-in for the Android log (priority, tag, text). Both go to a
// pluggable sink, so the simulator can trace them and the player can print them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Android log priorities, as the platform numbers them.
enum class LogPriority { verbose = 2, debug = 3, info = 4, warn = 5, error = 6 };

/// Lower-case name of a priority ("debug", "info", ...).
std::string_view priority_name(LogPriority priority);

/// Receives every finished debug-log line.
using DebugLogSink = std::function<void(std::string_view text)>;
/// Receives every Android-log line.
using AndroidLogSink = std::function<void(LogPriority, std::string_view tag, std::string_view text)>;

/// Replaces the debug-log sink; an empty sink restores the default (stderr).
void set_debug_log_sink(DebugLogSink sink);
/// Replaces the Android-log sink; an empty sink restores the default (stderr).
void set_android_log_sink(AndroidLogSink sink);

/// Writes one printf-style line to the debug log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one printf-style line to the Android log.
void android_log(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace engine
