/*
 * Opens an SDL window with an OpenGL ES 2 context and converts between window points, drawable
 * pixels and the game's own pixels. A Window object is handed out only when both the window and
 * its context exist. The placement is worked out from the current drawable size at each call, so a
 * resize needs no bookkeeping, and to_game runs that same placement backwards.
 */
#include "player/window.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gl_view.h"

namespace player {
namespace {

// Room left for the desktop's panels and the window's frame.
constexpr double kDesktopShare = 0.9;

// The largest scale up to 1 that fits the first display. A game of 768 × 1024 on a usable area of
// 1920 × 1000 gets 900 / 1024, about 0.88.
double fit_to_desktop(engine::Size game) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return std::min(1.0, 1024.0 / game.height);
    }
    return std::min(
        {1.0, kDesktopShare * usable.h / game.height, kDesktopShare * usable.w / game.width});
}

// An OpenGL ES 2 context with the surface the game asked for.
void request_context_attributes(bool with_game_attributes) {
    // SDL keeps attributes from one window to the next, so without the reset the second attempt
    // would ask for the refused sizes again.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!with_game_attributes) return;
    const engine::GLContextAttrs a = engine::GLView::gl_context_attrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

}  // namespace

std::unique_ptr<Window> Window::open(engine::Size game, double scale, bool vsync) {
    if (scale <= 0) scale = fit_to_desktop(game);
    const int width = std::max(1, static_cast<int>(std::lround(game.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(game.height * scale)));
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // A surface the driver cannot give is no reason not to play: then the
    // driver's own choice of surface.
    for (bool with_game_attributes : {true, false}) {
        // SDL reads these when it creates the window, so they are set before each attempt.
        request_context_attributes(with_game_attributes);
        window = SDL_CreateWindow("Pretend Surgery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        // The window was made for the refused surface, so it goes as well, and the null pointer
        // lets the check after the loop see a failed last attempt.
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        std::fprintf(stderr, "surgery: no OpenGL ES 2 window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    SDL_SetWindowMinimumSize(window, 90, 160);
    return std::unique_ptr<Window>(new Window(window, context, game));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

int Window::drawable_width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawable_height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Placement Window::placement() const {
    return render::fit(
        game_, {static_cast<float>(drawable_width()), static_cast<float>(drawable_height())});
}

engine::Vec2 Window::to_game(float x, float y) const {
    // Window points and drawable pixels differ on high-density displays.
    int ww = 0, wh = 0;
    // With 400 window points over 800 pixels, an origin of 16 and a scale of 2, x = 100 becomes
    // (200 - 16) / 2 = 92. Points on the black bars come out beyond the game's screen; nothing is
    // clamped.
    SDL_GetWindowSize(window_, &ww, &wh);
    const float kx = ww > 0 ? static_cast<float>(drawable_width()) / ww : 1;
    const float ky = wh > 0 ? static_cast<float>(drawable_height()) / wh : 1;
    const Placement p = placement();
    // A drawable of no size gives scale 0, which must not be divided by.
    if (p.scale <= 0) return {x, y};
    return {(x * kx - p.x) / p.scale, (y * ky - p.y) / p.scale};
}

std::string Window::renderer_name() const {
    // Needs the current context; glGetString gives null when it fails.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
}

}  // namespace player
