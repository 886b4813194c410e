#include "player/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gl_view.h"

namespace player {
namespace {

// Room left for the desktop's panels and the window's frame.
constexpr double kDesktopShare = 0.9;

double fit_to_desktop(engine::Size game) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return std::min(1.0, 1024.0 / game.height);
    }
    return std::min(
        {1.0, kDesktopShare * usable.h / game.height, kDesktopShare * usable.w / game.width});
}

// The surface the game asked for; GL renderers are made with it.
void request_context_attributes() {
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
    request_context_attributes();
    SDL_Window* window =
        SDL_CreateWindow("Pretend Surgery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        // A surface the driver cannot give is no reason not to play.
        SDL_GL_ResetAttributes();
        window = SDL_CreateWindow("Pretend Surgery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!window) {
        std::fprintf(stderr, "surgery: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | sync);
    if (!renderer) {
        std::fprintf(stderr, "surgery: no accelerated renderer (%s); drawing in software\n",
                     SDL_GetError());
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        std::fprintf(stderr, "surgery: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 90, 160);
    return std::unique_ptr<Window>(new Window(window, renderer, game));
}

Window::~Window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

Placement Window::placement() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return fit(game_, {static_cast<float>(w), static_cast<float>(h)});
}

engine::Vec2 Window::to_game(float x, float y) const {
    // Window points and drawable pixels differ on high-density displays.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const float kx = ww > 0 ? static_cast<float>(pw) / ww : 1;
    const float ky = wh > 0 ? static_cast<float>(ph) / wh : 1;
    const Placement p = placement();
    if (p.scale <= 0) return {x, y};
    return {(x * kx - p.x) / p.scale, (y * ky - p.y) / p.scale};
}

const char* Window::renderer_name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

}  // namespace player
