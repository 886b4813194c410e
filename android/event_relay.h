// Everything the game tells its host, as one stream of (kind, text) events:
// the two logs, missing assets, screen changes and the sound it asks for. An
// Android host prints them, plays the sounds, or (in tests) checks them.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace native_game {

/// Receives one event: its kind ("log", "construct", "sound", ...) and its text.
using EventSink = std::function<void(std::string_view kind, std::string_view text)>;

class EventRelay {
public:
    /// Events kept for a sink that has not come yet; older ones are dropped.
    static constexpr std::size_t kBacklog = 256;

    /// Becomes the engine's log sinks, asset observer, screen hooks and audio backend.
    void install();
    /// Hands the kept events to `sink`, then every later one; an empty sink
    /// sends them to standard error again.
    void set_sink(EventSink sink);
    /// Sends one event on.
    void emit(std::string_view kind, std::string_view text);

private:
    EventSink sink_;
    std::deque<std::pair<std::string, std::string>> backlog_;
};

}  // namespace native_game
