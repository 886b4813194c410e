// The game's sound on the desktop: background music and effects through
// SDL_mixer. With no sound device the game goes on silently: ids are still
// handed out and every call still works, it only plays nothing.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace player {

class MixerAudio : public engine::AudioBackend {
public:
    /// Opens the default sound device; when that fails, stays silent.
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play_music(const std::string& file, bool loop) override;
    void pause_music() override;
    void resume_music() override;
    unsigned play_effect(const std::string& file, bool loop, float pitch, float pan,
                         float gain) override;
    void stop_effect(unsigned id) override;
    void pause_all_effects() override;
    void resume_all_effects() override;

    /// A sound device is open.
    bool is_open() const { return open_; }
    /// The effect with this id is still sounding (or paused before its end).
    bool is_playing(unsigned id) const;

private:
    Mix_Chunk* chunk(const std::string& file);
    // The channel the effect with this id plays on, or -1 when it has ended
    // or its channel has since gone to another effect.
    int channel_of(unsigned id) const;

    bool open_ = false;
    bool sdl_audio_ = false;
    unsigned next_id_ = 1;
    Mix_Music* music_ = nullptr;
    std::vector<unsigned char> music_bytes_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<unsigned, int> channels_;
    // The id each channel was last given to.
    std::vector<unsigned> channel_ids_;
};

}  // namespace player
