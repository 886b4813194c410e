// The web front end's C interface, called in any order with any arguments the
// page could pass, read from the input one call at a time: calls before the
// start or after the stop do nothing, and the game takes any sequence of the
// rest without a fault, drawing onto no canvas. Every input is a fresh game.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "driver/script.h"

extern "C" {
int surgery_start(int width, int height);
void surgery_stop();
void surgery_frame();
void surgery_touch(int phase, int id, float x, float y);
void surgery_key(int code, int pressed);
void surgery_background();
void surgery_foreground();
int surgery_command(const char* line);
void surgery_first_screen(const char* screen);
void surgery_draw();
int surgery_drawn(int what);
float surgery_drawn_fade();
const unsigned char* surgery_read_pixels();
void surgery_context_restored();
}

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_web_api: %s\n", what);
    std::abort();
}

// Per input: ten seconds of game and a few hundred calls.
constexpr std::int64_t kMaxFrames = 600;
constexpr int kMaxCalls = 400;

// The input read a few bytes at a time; zeros once it runs out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int int16() { return static_cast<std::int16_t>(byte() | byte() << 8); }
    // Up to 60 characters to the next newline.
    std::string line() {
        std::string text;
        while (!done() && text.size() < 60) {
            const char c = static_cast<char>(byte());
            if (c == '\n') break;
            text += c;
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The frames a command would run; the budget's limit for one that would not.
std::int64_t frames_of(const std::string& line) {
    const auto parsed = driver::parse_line(line);
    const auto* c = std::get_if<driver::Command>(&parsed);
    if (!c) return 0;
    if (c->kind == driver::Command::Kind::wait || c->kind == driver::Command::Kind::frames)
        return c->count;
    if (c->kind == driver::Command::Kind::moves) return c->count;
    return 0;
}

// Draws (onto no canvas here) and checks what the last picture is said to hold.
void check_drawn() {
    surgery_draw();
    for (int what = 0; what < 3; ++what) check(surgery_drawn(what) >= 0, "a negative count drawn");
    check(surgery_drawn(3) == 0, "records skipped with no canvas to draw on");
    const float fade = surgery_drawn_fade();
    check(fade >= 0 && fade <= 1, "a fade beyond black or clear");
    check(surgery_read_pixels() == nullptr, "pixels read back with no canvas");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    std::int64_t frames_left = kMaxFrames;
    bool started = false;
    for (int call = 0; call < kMaxCalls && !in.done(); ++call) {
        switch (in.byte() % 10) {
            case 0: {
                // Mostly a real screen; sometimes none at all.
                const int width = in.int16() % 2200, height = in.int16() % 2200;
                const bool ok = surgery_start(width, height) == 1;
                check(!ok || !started, "a second start started another game");
                check(!ok || (width > 0 && height > 0), "a screen of no size started");
                started = started || ok;
                break;
            }
            case 1:
                if (frames_left-- > 0) surgery_frame();
                break;
            case 2: {
                // Phases the page never sends are ignored; a point may be
                // anywhere, huge, infinite or not a number: the engine keeps
                // it near the screen or drops it.
                const int phase = static_cast<int>(in.byte() % 6) - 1, id = in.byte() % 4;
                const float odd[] = {NAN, INFINITY, -INFINITY, 1e37f, -1e10f, 3.4e38f};
                const std::uint8_t kind = in.byte();
                float x = static_cast<float>(in.int16()) / 8,
                      y = static_cast<float>(in.int16()) / 8;
                if (kind % 4 == 0) x = odd[kind / 4 % 6];
                if (kind % 4 == 1) y = odd[kind / 4 % 6];
                surgery_touch(phase, id, x, y);
                break;
            }
            case 3:
                surgery_key(in.int16(), in.byte() & 1);
                break;
            case 4:
                surgery_background();
                break;
            case 5:
                surgery_foreground();
                break;
            case 6: {
                const std::string line = in.line();
                const std::int64_t frames = frames_of(line);
                if (frames > frames_left) break;
                frames_left -= frames;
                const int ok = surgery_command(line.c_str());
                check(ok == 0 || started, "a command ran before the start");
                break;
            }
            case 7:
                check_drawn();
                break;
            case 8:
                // Only before the start does it choose the first screen; any name.
                surgery_first_screen(in.line().c_str());
                surgery_first_screen(nullptr);
                surgery_context_restored();
                break;
            default:
                surgery_stop();
                started = false;
                break;
        }
    }
    check(surgery_command(nullptr) == 0, "a missing command line runs");
    surgery_stop();
    return 0;
}
