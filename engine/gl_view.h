// The view: the device screen in pixels and the design resolution mapped onto
// it. Under the fixed-height policy the visible height is always the design
// height and the visible width follows the screen's shape.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

/// Bits per channel and buffer asked of the rendering surface.
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

enum class ResolutionPolicy { fixed_height };

class GLView : public Ref {
public:
    /// A view of a screen of `frame` pixels.
    static RefPtr<GLView> create(std::string name, Size frame);

    const std::string& name() const { return name_; }
    Size frame_size() const { return frame_; }
    /// Maps a design resolution onto the screen.
    void set_design_resolution_size(float width, float height, ResolutionPolicy policy);
    Size design_size() const { return design_; }
    /// The part of the design space that is shown, in design units.
    Size visible_size() const { return visible_; }
    Vec2 visible_origin() const { return {0, 0}; }
    /// Screen pixels per design unit.
    float scale() const { return scale_; }
    /// A screen pixel position (y down) in GL space (y up, design units).
    Vec2 convert_to_gl(Vec2 view) const;
    /// The inverse of convert_to_gl.
    Vec2 convert_to_view(Vec2 gl) const;

    /// The context attributes every new surface is made with.
    static void set_gl_context_attrs(GLContextAttrs attrs);
    static GLContextAttrs gl_context_attrs();

protected:
    GLView(std::string name, Size frame);

private:
    std::string name_;
    Size frame_;
    Size design_;
    Size visible_;
    float scale_ = 1;
};

}  // namespace engine
