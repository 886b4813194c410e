// For now the surface is cleared to the game's backdrop colour each frame;
// the scene itself is drawn once the engine's draw list has a GL renderer.
#include <GLES2/gl2.h>

#include "android/frame_renderer.h"

namespace native_game {
namespace {

class GlesRenderer : public FrameRenderer {
public:
    void context_created() override {}
    void surface_resized(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    void draw(const engine::Director*) override {
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<FrameRenderer> make_gles_renderer() { return std::make_unique<GlesRenderer>(); }

}  // namespace native_game
