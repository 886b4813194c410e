// The recording sound backend keeps what a test reads and no more.
#include "engine/audio.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioCall;
using engine::RecordingAudio;

// Plays and stops sounds on the recording backend and reads back what it noted. Each effect gets
// the next id, starting at 1, and each call joins a backlog that take_calls() hands over and
// empties. The set of playing loops is asked for separately and does not depend on that backlog.
TEST(RecordingAudio, HandsOnTheCallsSinceTheLastReadAndForgetsThem) {
    RecordingAudio audio;
    audio.play_music("bg.mp3", true);
    const unsigned id = audio.play_effect("Button.mp3", false, 1, 0, 1);
    EXPECT_EQ(id, 1u);
    std::vector<AudioCall> calls = audio.take_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, AudioCall::Op::play_music);
    EXPECT_EQ(calls[1].file, "Button.mp3");
    EXPECT_TRUE(audio.take_calls().empty());
    audio.stop_effect(id);
    calls = audio.take_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, AudioCall::Op::stop);
    EXPECT_EQ(calls[0].id, id);
}

TEST(RecordingAudio, KeepsABoundedBacklogWhenNobodyReads) {
    RecordingAudio audio;
    int heard = 0;
    audio.observer = [&heard](const AudioCall&) { ++heard; };
    // Far more calls than the backlog holds; the observer still hears each one as it is made.
    const std::size_t made = RecordingAudio::kKeptCalls * 40;
    for (std::size_t i = 0; i < made; ++i) audio.play_effect("Button.mp3", false, 1, 0, 1);
    EXPECT_EQ(heard, static_cast<int>(made));
    const std::vector<AudioCall> calls = audio.take_calls();
    ASSERT_EQ(calls.size(), RecordingAudio::kKeptCalls);
    // The newest are kept.
    EXPECT_EQ(calls.back().id, made);
    // Ids count up from 1, so the newest is made and the oldest one kept lies kKeptCalls - 1 below
    // it.
    EXPECT_EQ(calls.front().id, made - RecordingAudio::kKeptCalls + 1);
}

// Only effects started with the loop flag are listed, by id, until they are stopped. The click was
// never a loop, so stopping it changes nothing.
TEST(RecordingAudio, KnowsWhichLoopsStillPlay) {
    RecordingAudio audio;
    const unsigned hiss = audio.play_effect("Mask.mp3", true, 1, 0, 1);
    const unsigned click = audio.play_effect("Button.mp3", false, 1, 0, 1);
    const unsigned beat = audio.play_effect("heart beat sound.mp3", true, 1, 0, 1);
    audio.stop_effect(click);
    audio.stop_effect(hiss);
    ASSERT_EQ(audio.looping().size(), 1u);
    EXPECT_EQ(audio.looping().at(beat), "heart beat sound.mp3");
}

}  // namespace
