// The desktop window: portrait, resizable, with an OpenGL ES 2 context (Mesa
// gives one with no GPU, on a display or offscreen). Resizing scales the
// picture; the game's screen never changes.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/geometry.h"
#include "render/renderer.h"

namespace player {

using render::Placement;

class Window {
public:
    /// Opens a window for a game screen of `game` pixels, `scale` times its size
    /// (0: as large as fits the desktop), its GL context current. Null, with a
    /// message, when it cannot.
    static std::unique_ptr<Window> open(engine::Size game, double scale, bool vsync);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_; }
    /// The drawable area in pixels.
    int drawable_width() const;
    int drawable_height() const;
    /// Where the game's screen sits on the window's drawable area now.
    Placement placement() const;
    /// A window point, as mouse events give it, in the game's screen pixels.
    engine::Vec2 to_game(float x, float y) const;
    /// What draws: the GL version and renderer strings.
    std::string renderer_name() const;
    /// Shows what was drawn.
    void present() { SDL_GL_SwapWindow(window_); }

private:
    Window(SDL_Window* window, SDL_GLContext context, engine::Size game)
        : window_(window), context_(context), game_(game) {}

    SDL_Window* window_;
    SDL_GLContext context_;
    engine::Size game_;
};

}  // namespace player
