// The module's C interface to the page. The page calls these; the game
// answers through two functions of the page's own (trace lines and audio
// calls), which the module's JavaScript hands on to `Module.onTrace` and
// `Module.onAudio` when the page has set them. The game draws itself on the
// page's canvas through WebGL with the same renderer as on every platform.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "render/renderer.h"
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

// The canvas the game draws on and what draws there.
struct Screen {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    render::Renderer renderer;
    engine::DrawList list;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

Screen& screen() {
    static Screen instance;
    return instance;
}

bool open_canvas(int width, int height) {
    Screen& s = screen();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.majorVersion = 1;
    s.context = emscripten_webgl_create_context("#game", &attributes);
    if (s.context <= 0) {
        engine::log("web: no WebGL on the canvas");
        return false;
    }
    emscripten_webgl_make_context_current(s.context);
    s.width = width;
    s.height = height;
    return s.renderer.create_gl_objects();
}

}  // namespace

extern "C" {

/// Starts the game on a canvas of `width` × `height` device pixels; 0 when it
/// was already started or the size is empty.
EMSCRIPTEN_KEEPALIVE int surgery_start(int width, int height) {
    if (!game().start(width, height, kAssetDir)) return 0;
    open_canvas(width, height);
    return 1;
}

/// Opens the game on the screen of this class instead of the title (before the start).
EMSCRIPTEN_KEEPALIVE void surgery_first_screen(const char* screen) {
    if (screen) game().set_first_screen(screen);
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

/// Draws what the game shows now on the canvas.
EMSCRIPTEN_KEEPALIVE void surgery_draw() {
    Screen& s = screen();
    if (!s.context) return;
    s.list.build(engine::Director::instance());
    s.renderer.draw(s.list, s.width, s.height);
}

/// What the last picture held: 0 sprites, 1 labels, 2 particles, 3 records skipped.
EMSCRIPTEN_KEEPALIVE int surgery_drawn(int what) {
    const Screen& s = screen();
    if (what == 3) return s.renderer.stats().skipped_records;
    int n = 0;
    for (const engine::DrawRecord& r : s.list.records()) {
        if (what == 0 && r.kind == engine::DrawRecord::Kind::sprite) ++n;
        if (what == 1 && r.kind == engine::DrawRecord::Kind::label) ++n;
        if (what == 2 && r.kind == engine::DrawRecord::Kind::particles)
            n += static_cast<int>(r.quad_count);
    }
    return n;
}

/// The fade's black over the last picture, from 0 to 1.
EMSCRIPTEN_KEEPALIVE float surgery_drawn_fade() {
    const Screen& s = screen();
    for (const engine::DrawRecord& r : s.list.records()) {
        if (r.kind == engine::DrawRecord::Kind::fade) return s.list.quads_of(r)[0].color.a;
    }
    return 0;
}

/// Draws now and reads the canvas back: RGBA rows top to bottom; null with no canvas.
EMSCRIPTEN_KEEPALIVE const unsigned char* surgery_read_pixels() {
    Screen& s = screen();
    if (!s.context) return nullptr;
    surgery_draw();
    const size_t row = static_cast<size_t>(s.width) * 4;
    std::vector<unsigned char> upwards(row * static_cast<size_t>(s.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, upwards.data());
    s.pixels.resize(upwards.size());
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.pixels[static_cast<size_t>(y) * row],
                    &upwards[static_cast<size_t>(s.height - 1 - y) * row], row);
    return s.pixels.data();
}

/// The canvas lost its context and has it back: everything GL is made again.
EMSCRIPTEN_KEEPALIVE void surgery_context_restored() {
    Screen& s = screen();
    if (!s.context) return;
    emscripten_webgl_make_context_current(s.context);
    s.renderer.lose_context();
    s.renderer.create_gl_objects();
}

}  // extern "C"
