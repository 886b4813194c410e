// The desktop sound: effect ids stay the game's whatever the channels do, and
// with no sound device the game goes on silently. The tests run on SDL's
// dummy audio driver, which mixes without a sound card.
#include "player/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/file_source.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Assets::set_root(ASSET_DIR); }
    void TearDown() override { engine::Assets::set_root("."); }
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(MixerAudioTest, WithoutADeviceEveryCallStillWorks) {
    ScopedEnv no_device("SDL_AUDIODRIVER", "no-such-driver");
    player::MixerAudio audio;
    EXPECT_FALSE(audio.is_open());
    audio.play_music("bg 02.mp3", true);
    std::set<unsigned> ids;
    for (bool loop : {false, true, true})
        ids.insert(audio.play_effect("Button.mp3", loop, 1, 0, 1));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(0), 0u);
    for (unsigned id : ids) {
        EXPECT_FALSE(audio.is_playing(id));
        audio.stop_effect(id);
    }
    audio.pause_all_effects();
    audio.resume_all_effects();
    audio.pause_music();
    audio.resume_music();
}

TEST_F(MixerAudioTest, StopEndsOnlyTheEffectWithThatId) {
    player::MixerAudio audio;
    ASSERT_TRUE(audio.is_open());
    const unsigned first = audio.play_effect("Button.mp3", true, 1, 0, 1);
    const unsigned other = audio.play_effect("Button.mp3", true, 1, 0, 1);
    EXPECT_TRUE(audio.is_playing(first));
    EXPECT_TRUE(audio.is_playing(other));
    audio.stop_effect(first);
    EXPECT_FALSE(audio.is_playing(first));
    EXPECT_TRUE(audio.is_playing(other));

    // The freed channel goes to the next effect; the old id must not reach it.
    const unsigned next = audio.play_effect("Button.mp3", true, 1, 0, 1);
    EXPECT_NE(next, first);
    audio.stop_effect(first);
    EXPECT_TRUE(audio.is_playing(next));
    audio.stop_effect(next);
    audio.stop_effect(other);
    EXPECT_FALSE(audio.is_playing(next));
    EXPECT_FALSE(audio.is_playing(other));
}

TEST_F(MixerAudioTest, PausedEffectsWaitForResume) {
    player::MixerAudio audio;
    ASSERT_TRUE(audio.is_open());
    const unsigned loop = audio.play_effect("Button.mp3", true, 1, 0, 1);
    // SDL_mixer stamps a pause with SDL's clock; a stamp of 0 (the clock's
    // first millisecond) would read as no pause at all.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    audio.pause_all_effects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_TRUE(audio.is_playing(loop));
    audio.resume_all_effects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio.is_playing(loop));
}

TEST_F(MixerAudioTest, AMissingSoundIsSilentButKeepsItsId) {
    player::MixerAudio audio;
    ASSERT_TRUE(audio.is_open());
    audio.play_music("no such music.mp3", true);
    const unsigned id = audio.play_effect("no such sound.mp3", true, 1, 0, 1);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.is_playing(id));
    audio.stop_effect(id);
    EXPECT_NE(audio.play_effect("Button.mp3", false, 1, 0, 1), id);
}

TEST_F(MixerAudioTest, MoreEffectsThanChannelsAllPlay) {
    player::MixerAudio audio;
    ASSERT_TRUE(audio.is_open());
    std::set<unsigned> ids;
    for (int i = 0; i < 40; ++i) ids.insert(audio.play_effect("Button.mp3", true, 1, 0, 1));
    for (unsigned id : ids) EXPECT_TRUE(audio.is_playing(id)) << id;
}

// Sounds come from wherever the game's files come from, not only a folder.
class RenamingSource : public engine::FileSource {
public:
    std::optional<std::vector<unsigned char>> read(std::string_view name,
                                                   Failure& why) const override {
        asked.emplace_back(name);
        if (name != "packed/click.mp3" && name != "packed/tune.mp3") {
            why = Failure::not_found;
            return std::nullopt;
        }
        return folder.read(name == "packed/click.mp3" ? "Button.mp3" : "bg 02.mp3", why);
    }
    engine::FolderFileSource folder{ASSET_DIR};
    mutable std::vector<std::string> asked;
};

TEST_F(MixerAudioTest, SoundsAndMusicAreReadThroughTheInstalledSource) {
    auto source = std::make_shared<RenamingSource>();
    engine::Assets::set_source(source);
    player::MixerAudio audio;
    ASSERT_TRUE(audio.is_open());
    audio.play_music("packed/tune.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    const unsigned click = audio.play_effect("packed/click.mp3", true, 1, 0, 1);
    EXPECT_TRUE(audio.is_playing(click));
    // The folder's own name is not the source's.
    EXPECT_FALSE(audio.is_playing(audio.play_effect("Button.mp3", true, 1, 0, 1)));
    EXPECT_EQ(source->asked,
              (std::vector<std::string>{"packed/tune.mp3", "packed/click.mp3", "Button.mp3"}));
    audio.stop_effect(click);
}

}  // namespace
