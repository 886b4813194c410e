// The audio engine: one background track and any number of effects with ids.
// The engine core plays nothing itself; a backend does (the desktop player's
// mixer, the web page's sound, or the recording backend the simulator and
// tests use).
#pragma once

#include <functional>
#include <memory>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play_music(const std::string& file, bool loop) = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    /// Starts an effect and returns its id (never 0).
    virtual unsigned play_effect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) = 0;
    virtual void stop_effect(unsigned id) = 0;
    virtual void pause_all_effects() = 0;
    virtual void resume_all_effects() = 0;
};

/// One call made to the audio engine.
struct AudioCall {
    enum class Op { play_music, pause_music, resume_music, play, stop, pause_all, resume_all };
    Op op;
    std::string file;
    bool loop = false;
    unsigned id = 0;
};

/// A backend that plays nothing and tells its observer of every call as it is
/// made, numbering effects from 1. The engine's default, and what the web page
/// plays through: the page's own sound is the observer.
class ObservedAudio : public AudioBackend {
public:
    void play_music(const std::string& file, bool loop) override;
    void pause_music() override;
    void resume_music() override;
    unsigned play_effect(const std::string& file, bool loop, float, float, float) override;
    void stop_effect(unsigned id) override;
    void pause_all_effects() override;
    void resume_all_effects() override;

    /// Told of every call as it is made.
    std::function<void(const AudioCall&)> observer;

protected:
    /// Every call, just before the observer hears of it.
    virtual void on_call(const AudioCall&) {}

private:
    void record(AudioCall call);
    unsigned next_id_ = 1;
};

/// The simulator's and the tests' backend: it also keeps what a test reads,
/// and no more, so a long run does not grow with every sound.
class RecordingAudio : public ObservedAudio {
public:
    /// At most this many calls wait to be read; the oldest go first.
    static constexpr std::size_t kKeptCalls = 256;

    /// The calls made since the last read, oldest first.
    std::vector<AudioCall> take_calls();
    /// Looping effects started and not stopped, by id, with their files.
    const std::map<unsigned, std::string>& looping() const { return looping_; }

protected:
    void on_call(const AudioCall& call) override;

private:
    std::deque<AudioCall> unread_;
    std::map<unsigned, std::string> looping_;
};

/// The game's way to the audio backend.
class Audio {
public:
    /// Installs a backend; null restores a fresh silent one.
    static void set_backend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();

    static void play_background_music(const std::string& file, bool loop);
    static void pause_background_music();
    static void resume_background_music();
    /// Plays an effect at pitch 1.0, pan 0.0 and gain 1.0 unless told otherwise.
    static unsigned play_effect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f);
    static void stop_effect(unsigned id);
    static void pause_all_effects();
    static void resume_all_effects();
};

}  // namespace engine
