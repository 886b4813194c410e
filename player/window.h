// The desktop window: portrait, resizable, with an accelerated renderer when
// there is one (OpenGL over Mesa works with no GPU) and the software renderer
// otherwise. Resizing scales the picture; the game's screen never changes.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/geometry.h"
#include "player/renderer.h"

namespace player {

class Window {
public:
    /// Opens a window for a game screen of `game` pixels, `scale` times its size
    /// (0: as large as fits the desktop). Null, with a message, when it cannot.
    static std::unique_ptr<Window> open(engine::Size game, double scale, bool vsync);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// Where the game's screen sits on the window's drawable area now.
    Placement placement() const;
    /// A window point, as mouse events give it, in the game's screen pixels.
    engine::Vec2 to_game(float x, float y) const;
    /// The renderer's name ("opengl", "software", ...).
    const char* renderer_name() const;

private:
    Window(SDL_Window* window, SDL_Renderer* renderer, engine::Size game)
        : window_(window), renderer_(renderer), game_(game) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::Size game_;
};

}  // namespace player
