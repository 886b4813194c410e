/*
 * Turns what the engine reports into text events for one sink, and keeps them while there is none.
 * install() registers callbacks with the engine's logs, assets, hooks and audio, and each of them
 * ends in emit(). From there an event goes straight to the sink, or to standard error and a
 * bounded backlog that set_sink() replays later. The callbacks hold a pointer or reference to the
 * relay, so it must outlive their registration.
 */
#include "android/event_relay.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/hooks.h"
#include "engine/layer.h"
#include "engine/log.h"

namespace native_game {
namespace {

// The screen a scene shows: the class of its first named layer.
std::string_view screen_of(engine::Scene& scene) {
    for (const auto& child : scene.children()) {
        if (child->kind() == engine::NodeKind::layer) {
            const std::string& name = static_cast<const engine::Layer&>(*child).class_name();
            if (!name.empty()) return name;
        }
    }
    return {};
}

// The host plays the sounds: it hears each request with the id the game keeps.
class RelayedAudio : public engine::AudioBackend {
public:
    explicit RelayedAudio(EventRelay& relay) : relay_(relay) {}

    void play_music(const std::string& file, bool loop) override {
        // The host has to take this text apart, as in "play loop bg 02.mp3"; the file name comes
        // last, so spaces in it cause no doubt.
        relay_.emit("music", std::string("play ") + (loop ? "loop " : "once ") + file);
    }
    void pause_music() override { relay_.emit("music", "pause"); }
    void resume_music() override { relay_.emit("music", "resume"); }
    unsigned play_effect(const std::string& file, bool loop, float, float, float) override {
        const unsigned id = next_id_++;
        // Ids start at 1 and skip 0 when the counter wraps, so play_effect() never returns 0.
        if (next_id_ == 0) next_id_ = 1;
        relay_.emit("sound", "play " + std::to_string(id) + (loop ? " loop " : " once ") + file);
        return id;
    }
    void stop_effect(unsigned id) override { relay_.emit("sound", "stop " + std::to_string(id)); }
    void pause_all_effects() override { relay_.emit("sound", "pause_all"); }
    void resume_all_effects() override { relay_.emit("sound", "resume_all"); }

private:
    EventRelay& relay_;
    unsigned next_id_ = 1;
};

}  // namespace

void EventRelay::install() {
    engine::set_debug_log_sink([this](std::string_view text) { emit("log", text); });
    engine::set_android_log_sink(
        [this](engine::LogPriority priority, std::string_view tag, std::string_view text) {
            std::string line(engine::priority_name(priority));
            line.append(" ").append(tag).append(" ").append(text);
            emit("android_log", line);
        });
    engine::Assets::set_observer([this](std::string_view file) { emit("asset_missing", file); });
    engine::Hooks& hooks = engine::hooks();
    hooks.screen_constructed = [this](const engine::Layer& screen) {
        emit("construct", screen.class_name());
    };
    hooks.screen_released = [this](std::string_view screen) { emit("release", screen); };
    hooks.fade_started = [this](engine::Scene& incoming) { emit("fade", screen_of(incoming)); };
    hooks.scene_running = [this](engine::Scene& scene) { emit("running", screen_of(scene)); };
    engine::Audio::set_backend(std::make_unique<RelayedAudio>(*this));
}

void EventRelay::set_sink(EventSink sink) {
    sink_ = std::move(sink);
    if (!sink_) return;
    // The sink may install another one while it hears the backlog.
    auto kept = std::move(backlog_);
    // A moved-from deque has no promised content, so it is emptied before new events can be kept
    // in it.
    backlog_.clear();
    for (const auto& [kind, text] : kept) {
        if (sink_) sink_(kind, text);
    }
}

void EventRelay::emit(std::string_view kind, std::string_view text) {
    if (sink_) {
        sink_(kind, text);
        return;
    }
    // The views need not end in a null character, so the precision gives fprintf their length.
    std::fprintf(stderr, "surgery: %.*s: %.*s\n", static_cast<int>(kind.size()), kind.data(),
                 static_cast<int>(text.size()), text.data());
    // With 256 events kept, the oldest goes first, so a late sink hears the latest 256 in order.
    if (backlog_.size() == kBacklog) backlog_.pop_front();
    backlog_.emplace_back(kind, text);
}

}  // namespace native_game
