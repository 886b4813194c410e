// The web front end's C interface, called in any order with any arguments the
// page could pass, read from the input one call at a time: calls before the
// start or after the stop do nothing, and the game takes any sequence of the
// rest without a fault. Each draw list holds whole records of the kinds the
// page draws. Every input is a fresh game.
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
const float* surgery_draw_list();
int surgery_draw_list_length();
const char* surgery_name(int index);
const unsigned char* surgery_held_image(const char* name);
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

// Walks the draw list's records by their kinds (web/draw_list.h) to its end.
void check_draw_list() {
    const float* list = surgery_draw_list();
    const int length = surgery_draw_list_length();
    check(length >= 0, "a draw list of negative length");
    for (int i = 0; i < length;) {
        const float kind = list[i];
        check(kind == 1 || kind == 2 || kind == 3 || kind == 4, "an unknown draw-list record");
        if (kind == 1) {
            check(i + 11 <= length, "a sprite record cut short");
            check(list[i + 1] >= 0, "a sprite without an image name");
            i += 11;
        } else if (kind == 2) {
            check(i + 16 <= length, "a label record cut short");
            i += 16;
        } else if (kind == 3) {
            check(i + 4 <= length, "a particle record cut short");
            const float count = list[i + 3];
            check(count >= 0 && i + 4 + count * 10 <= length, "particles beyond the list");
            i += 4 + static_cast<int>(count) * 10;
        } else {
            check(i + 2 <= length, "a fade record cut short");
            i += 2;
        }
    }
    check(surgery_name(-1)[0] == '\0' && surgery_name(1 << 30)[0] == '\0',
          "a name behind an index that is not there");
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
                // Phases the page never sends are ignored; points stay finite
                // within a few screens of the view.
                const int phase = static_cast<int>(in.byte() % 6) - 1, id = in.byte() % 4;
                const float x = static_cast<float>(in.int16()) / 8,
                            y = static_cast<float>(in.int16()) / 8;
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
                check_draw_list();
                break;
            case 8: {
                check(surgery_name(in.int16()) != nullptr, "a name index gives no string");
                // Only images held in memory have pixels; a file's name has none.
                const std::string name = in.line();
                check(surgery_held_image(name.c_str()) == nullptr,
                      "a name that is no held image has pixels");
                check(surgery_held_image(nullptr) == nullptr, "no name has pixels");
                break;
            }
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
