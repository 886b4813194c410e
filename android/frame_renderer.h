// What draws the game into the host's GL surface. The game calls it from the
// GL thread only: once for every new context, on every size change and once a
// frame.
#pragma once

#include <memory>

namespace engine {
class Director;
}

namespace native_game {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    /// A new GL context is current: every GL object and texture is made again
    /// (those of an earlier context went with it and are not deleted).
    virtual void context_created() = 0;
    /// The surface is now `width` × `height` pixels.
    virtual void surface_resized(int width, int height) = 0;
    /// Draws what the director shows; null before the game has launched.
    virtual void draw(const engine::Director* director) = 0;
};

/// The OpenGL ES 2 renderer of the game's picture.
std::unique_ptr<FrameRenderer> make_gles_renderer();

}  // namespace native_game
