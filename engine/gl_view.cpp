#include "engine/gl_view.h"

#include <cmath>

namespace engine {
namespace {
GLContextAttrs g_attrs;
}

RefPtr<GLView> GLView::create(std::string name, Size frame) {
    return RefPtr<GLView>(new GLView(std::move(name), frame));
}

GLView::GLView(std::string name, Size frame)
    : name_(std::move(name)), frame_(frame), design_(frame), visible_(frame) {}

void GLView::set_design_resolution_size(float width, float height, ResolutionPolicy) {
    design_ = {width, height};
    if (frame_.width <= 0 || frame_.height <= 0 || height <= 0) return;
    // Fixed height: one scale for both axes, the full design height shown, the
    // width rounded up to a whole unit (with a hair of slack for float noise).
    scale_ = frame_.height / height;
    visible_ = {std::ceil(frame_.width / scale_ - 1e-3f), height};
}

Vec2 GLView::convert_to_gl(Vec2 view) const {
    return {view.x / scale_, (frame_.height - view.y) / scale_};
}

Vec2 GLView::convert_to_view(Vec2 gl) const {
    return {gl.x * scale_, frame_.height - gl.y * scale_};
}

void GLView::set_gl_context_attrs(GLContextAttrs attrs) { g_attrs = attrs; }
GLContextAttrs GLView::gl_context_attrs() { return g_attrs; }

}  // namespace engine
