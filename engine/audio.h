// The audio engine: one background track and any number of effects with ids.
// The engine core plays nothing itself; a backend does (the desktop player's
// mixer, or the recording backend the simulator and tests use).
#pragma once

#include <functional>
#include <memory>
#include <set>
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

/// A backend that plays nothing and remembers every call, numbering effects from 1.
class RecordingAudio : public AudioBackend {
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
    std::vector<AudioCall> calls;
    /// Ids of looping effects started and not stopped.
    std::set<unsigned> looping;

private:
    void record(AudioCall call);
    unsigned next_id_ = 1;
};

/// The game's way to the audio backend.
class Audio {
public:
    /// Installs a backend; null restores a fresh recording one.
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
