#include "player/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets.h"
#include "engine/file_source.h"

namespace player {
namespace {

// Enough for every effect one screen can have going at once.
constexpr int kChannels = 32;

// A sound file's bytes from wherever the game's files come from; a missing
// one is the mixer's to report, as it reports a file it cannot decode.
std::vector<unsigned char> sound_bytes(const std::string& file) {
    engine::FileSource::Failure why{};
    auto bytes = engine::Assets::source()->read(file, why);
    if (!bytes) return {};
    return std::move(*bytes);
}

SDL_RWops* memory_of(const std::vector<unsigned char>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

MixerAudio::MixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "surgery: no sound (%s); the game goes on silently\n", SDL_GetError());
        return;
    }
    sdl_audio_ = true;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "surgery: no sound device (%s); the game goes on silently\n",
                     Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channel_ids_.assign(kChannels, 0);
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    if (open_) Mix_CloseAudio();
    if (sdl_audio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MixerAudio::play_music(const std::string& file, bool loop) {
    if (!open_) return;
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    // The music is decoded as it plays: its bytes stay with it.
    music_bytes_ = sound_bytes(file);
    music_ = music_bytes_.empty() ? nullptr : Mix_LoadMUS_RW(memory_of(music_bytes_), 1);
    if (!music_) {
        std::fprintf(stderr, "surgery: music %s: %s\n", file.c_str(),
                     music_bytes_.empty() ? "missing or empty" : Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::pause_music() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resume_music() {
    if (open_) Mix_ResumeMusic();
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    auto [slot, fresh] = chunks_.try_emplace(file, nullptr);
    if (fresh) {
        // A file that cannot be read stays silent, and is not tried again.
        const std::vector<unsigned char> bytes = sound_bytes(file);
        slot->second = bytes.empty() ? nullptr : Mix_LoadWAV_RW(memory_of(bytes), 1);
        if (!slot->second)
            std::fprintf(stderr, "surgery: sound %s: %s\n", file.c_str(),
                         bytes.empty() ? "missing or empty" : Mix_GetError());
    }
    return slot->second;
}

unsigned MixerAudio::play_effect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    const unsigned id = next_id_++;
    if (!open_) return id;
    Mix_Chunk* sound = chunk(file);
    if (!sound) return id;
    int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room rather than drop the effect.
        const int more = Mix_AllocateChannels(-1) + kChannels;
        Mix_AllocateChannels(more);
        channel_ids_.resize(static_cast<size_t>(more), 0);
        channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    }
    if (channel < 0) return id;
    if (static_cast<size_t>(channel) >= channel_ids_.size())
        channel_ids_.resize(static_cast<size_t>(channel) + 1, 0);
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Pan −1 (left) to 1 (right); 0 leaves both sides at full volume.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
    // Ids of effects that ended are dropped when their channel is reused.
    if (const unsigned old = channel_ids_[static_cast<size_t>(channel)]) channels_.erase(old);
    channel_ids_[static_cast<size_t>(channel)] = id;
    channels_[id] = channel;
    return id;
}

int MixerAudio::channel_of(unsigned id) const {
    auto it = channels_.find(id);
    if (it == channels_.end()) return -1;
    return channel_ids_[static_cast<size_t>(it->second)] == id ? it->second : -1;
}

void MixerAudio::stop_effect(unsigned id) {
    // An effect that has already ended is not there to stop: its channel may
    // be playing another one by now.
    const int channel = channel_of(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_.erase(id);
    channel_ids_[static_cast<size_t>(channel)] = 0;
}

void MixerAudio::pause_all_effects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resume_all_effects() {
    if (open_) Mix_Resume(-1);
}

bool MixerAudio::is_playing(unsigned id) const {
    const int channel = channel_of(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace player
