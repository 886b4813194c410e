// The module's C interface to the page. The page calls these; the game
// answers through two functions of the page's own (trace lines and audio
// calls), which the module's JavaScript hands on to `Module.onTrace` and
// `Module.onAudio` when the page has set them.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "web/draw_list.h"
#include "web/web_game.h"

namespace {

// Where --preload-file puts the game's asset folder (a native build of this
// file, as the fuzzer's, names another).
#ifndef SURGERY_WEB_ASSET_DIR
#define SURGERY_WEB_ASSET_DIR "/assets"
#endif
constexpr const char* kAssetDir = SURGERY_WEB_ASSET_DIR;

// The bodies are JavaScript, which the C++ formatter must leave alone.
// clang-format off
EM_JS(void, page_trace, (const char* text, int length), {
    if (Module.onTrace) Module.onTrace(UTF8ToString(text, length));
});

EM_JS(void, page_audio, (int op, const char* file, int loop, int id), {
    if (Module.onAudio) Module.onAudio(op, UTF8ToString(file), loop !== 0, id);
});
// clang-format on

std::unique_ptr<web::WebGame>& instance() {
    static std::unique_ptr<web::WebGame> game;
    return game;
}

web::WebGame& game() {
    std::unique_ptr<web::WebGame>& game = instance();
    if (!game) {
        game = std::make_unique<web::WebGame>(
            [](std::string_view line) { page_trace(line.data(), static_cast<int>(line.size())); },
            [](const engine::AudioCall& call) {
                page_audio(static_cast<int>(call.op), call.file.c_str(), call.loop ? 1 : 0,
                           static_cast<int>(call.id));
            });
    }
    return *game;
}

web::DrawList& draw_list() {
    static web::DrawList list;
    return list;
}

}  // namespace

extern "C" {

/// Starts the game on a canvas of `width` × `height` device pixels; 0 when it
/// was already started or the size is empty.
EMSCRIPTEN_KEEPALIVE int surgery_start(int width, int height) {
    return game().start(width, height, kAssetDir) ? 1 : 0;
}

/// Ends the game (the page is going away); surgery_start starts a new one.
EMSCRIPTEN_KEEPALIVE void surgery_stop() {
    instance().reset();
}

/// Runs one 1/60 s frame.
EMSCRIPTEN_KEEPALIVE void surgery_frame() {
    game().frame();
}

/// A touch event: phase 0 down, 1 move, 2 up, 3 cancel; (x, y) in canvas pixels.
EMSCRIPTEN_KEEPALIVE void surgery_touch(int phase, int id, float x, float y) {
    if (phase < 0 || phase > 3) return;
    game().touch(static_cast<engine::TouchPhase>(phase), id, x, y);
}

/// A key pressed (1) or released (0); the back key is 6.
EMSCRIPTEN_KEEPALIVE void surgery_key(int code, int pressed) {
    game().key(code, pressed != 0);
}

/// The page was hidden.
EMSCRIPTEN_KEEPALIVE void surgery_background() {
    game().enter_background();
}

/// The page is shown again.
EMSCRIPTEN_KEEPALIVE void surgery_foreground() {
    game().enter_foreground();
}

/// Runs one simulator command; its answer comes as trace lines. 0 when malformed.
EMSCRIPTEN_KEEPALIVE int surgery_command(const char* line) {
    return line && game().command(line) ? 1 : 0;
}

/// Builds this frame's draw list and returns where its floats start.
EMSCRIPTEN_KEEPALIVE const float* surgery_draw_list() {
    draw_list().build(engine::Director::instance());
    return draw_list().data().data();
}

/// How many floats the last draw list holds.
EMSCRIPTEN_KEEPALIVE int surgery_draw_list_length() {
    return static_cast<int>(draw_list().data().size());
}

/// The pixels of an image the module holds in memory, which the page cannot
/// fetch as a file (a particle file's embedded texture): width and height as
/// two little-endian 32-bit words, then RGBA8 rows top to bottom. Null for any
/// other name or an image that does not decode; valid until the next call.
EMSCRIPTEN_KEEPALIVE const unsigned char* surgery_held_image(const char* name) {
    static std::vector<unsigned char> image;
    if (!name || !engine::Assets::held_in_memory(name)) return nullptr;
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = engine::Assets::decode_rgba(name, width, height);
    if (rgba.empty()) return nullptr;
    image.assign(8, 0);
    for (int i = 0; i < 4; ++i) {
        image[static_cast<size_t>(i)] = static_cast<unsigned char>(width >> (8 * i));
        image[static_cast<size_t>(4 + i)] = static_cast<unsigned char>(height >> (8 * i));
    }
    image.insert(image.end(), rgba.begin(), rgba.end());
    return image.data();
}

/// The string behind a draw-list name index.
EMSCRIPTEN_KEEPALIVE const char* surgery_name(int index) {
    return draw_list().name(index).c_str();
}

}  // extern "C"
