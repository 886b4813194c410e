// The host's surface drawn by the game's one renderer. A screen's pictures
// stay in GL only while a screen shows them: when a fade ends, the pictures
// of the screen it left go.
#include <GLES2/gl2.h>

#include "android/frame_renderer.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "render/renderer.h"

namespace native_game {
namespace {

class GlesRenderer : public FrameRenderer {
public:
    void context_created() override {
        // Whatever the old context held went with it.
        if (renderer_.has_gl_objects()) renderer_.lose_context();
        if (!renderer_.create_gl_objects()) engine::log("the GL context refused the renderer");
    }

    void surface_resized(int width, int height) override {
        width_ = width;
        height_ = height;
    }

    void draw(const engine::Director* director) override {
        if (!director) {
            glViewport(0, 0, width_, height_);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const bool fading = director->fade() != nullptr;
        if (fading_ && !fading) {
            if (engine::Scene* scene = director->running_scene())
                renderer_.keep_only_images(engine::images_in(*scene));
        }
        fading_ = fading;
        list_.build(*director);
        renderer_.draw(list_, width_, height_);
    }

private:
    render::Renderer renderer_;
    engine::DrawList list_;
    int width_ = 0, height_ = 0;
    bool fading_ = false;
};

}  // namespace

std::unique_ptr<FrameRenderer> make_gles_renderer() {
    return std::make_unique<GlesRenderer>();
}

}  // namespace native_game
