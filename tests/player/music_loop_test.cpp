// The background music as the desktop player really plays it: SDL's disk audio
// driver writes the mixer's output to a file, which holds two rounds of the loop.
// The second round must start exactly where the first ends (no gap, no overlap),
// and nothing the mixer plays across the seam may fall silent.
#include "player/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"

namespace {

constexpr const char* kMusic = "bg 02.mp3";
constexpr int kRate = 44100;
constexpr double kSilence = 0.0031623;  // -50 dBFS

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
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Frames of one round of the music, as the mixer decodes the file.
std::size_t round_frames(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return 0;
    const std::size_t frames = chunk->alen / 4;  // 16-bit stereo
    Mix_FreeChunk(chunk);
    return frames;
}

// Mono samples of a 16-bit stereo recording.
std::vector<float> read_recording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> out;
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        out.push_back((frame[0] + frame[1]) / 65536.0f);
    return out;
}

double level_db(const std::vector<float>& s, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / n + 1e-20);
}

// Longest run of samples under -50 dBFS in [from, to), in seconds.
double longest_silence(const std::vector<float>& s, std::size_t from, std::size_t to) {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = std::fabs(s[i]) < kSilence ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / kRate;
}

// Mean absolute difference between the recording at `a` and at `b` over `n` samples.
double difference(const std::vector<float>& s, std::size_t a, std::size_t b, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::fabs(s[a + i] - s[b + i]);
    return sum / n;
}

TEST(MusicLoop, TheSecondRoundFollowsTheFirstWithoutAGap) {
    const auto file = std::filesystem::path(testing::TempDir()) / "music-loop.raw";
    std::filesystem::remove(file);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    ScopedEnv fast("SDL_DISKAUDIODELAY", "0");  // write as fast as the mixer can
    engine::Assets::set_root(ASSET_DIR);

    std::size_t round = 0;
    {
        player::MixerAudio audio;
        ASSERT_TRUE(audio.is_open());
        round = round_frames(engine::Assets::full_path(kMusic));
        ASSERT_GT(round, std::size_t(60 * kRate)) << kMusic << " is shorter than a minute";
        // The device has been writing silence since it opened.
        std::error_code error;
        const std::uintmax_t before = std::filesystem::file_size(file, error);
        audio.play_music(kMusic, true);
        // Two rounds and two seconds more; bounded, so a stuck mixer fails instead of hanging.
        const std::uintmax_t want = before + (2 * round + 2 * kRate) * 4;
        for (int i = 0; i < 12000; ++i) {
            if (std::filesystem::file_size(file, error) >= want) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    engine::Assets::set_root(".");

    const std::vector<float> s = read_recording(file);
    ASSERT_GE(s.size(), 2 * round + kRate) << "the mixer wrote too little";
    std::size_t start = 0;
    while (start < s.size() && std::fabs(s[start]) < kSilence) ++start;
    ASSERT_GE(s.size(), start + 2 * round + kRate) << "the mixer wrote too little";

    // Where the second round really starts: the shift that makes its first second
    // match the first round's, searched 100 ms either side of one round.
    const std::size_t probe = kRate;
    std::size_t best = 0;
    double best_diff = 1e9;
    for (std::size_t d = round - kRate / 10; d <= round + kRate / 10; ++d) {
        const double diff = difference(s, start, start + d, probe);
        if (diff < best_diff) best_diff = diff, best = d;
    }
    const long gap = long(best) - long(round);
    const std::size_t seam = start + round;
    const double silence = longest_silence(s, start, start + 2 * round);
    const std::size_t w = kRate * 4 / 10;
    const double jump = level_db(s, seam, w) - level_db(s, seam - w, w);
    std::printf("music loop: round %.3f s, second round starts %ld samples off, "
                "longest silence %.1f ms, level %.1f dB across the seam\n",
                double(round) / kRate, gap, 1000 * silence, jump);
    RecordProperty("gap_samples", std::to_string(gap));
    RecordProperty("longest_silence_ms", std::to_string(1000 * silence));

    EXPECT_EQ(gap, 0) << "the second round is shifted by " << gap << " samples";
    EXPECT_LT(best_diff, 1e-3) << "the second round does not repeat the first";
    EXPECT_LE(silence, 0.010);
    // The level across the seam is the level the piece has at its start, the loop's
    // opening bar heard after its closing one: no fade on either side of it.
    EXPECT_GT(level_db(s, seam - w, w), -40.0) << "the music fades out before the seam";
    EXPECT_NEAR(level_db(s, seam, w), level_db(s, start, w), 1.0)
        << "the second round opens at another level than the first";
    std::filesystem::remove(file);
}

}  // namespace
