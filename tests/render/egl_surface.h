// A GL context for a test with no window: Mesa's surfaceless EGL platform, an
// OpenGL ES 2 context on a pbuffer of the size asked, current on this thread.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EglSurface {
public:
    /// A current context on a `width` × `height` pbuffer, or null with `error` set.
    static std::unique_ptr<EglSurface> create(int width, int height, std::string& error);
    /// Releases the context and its surface; the display stays for the next one.
    ~EglSurface();
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// What was drawn, RGBA, rows from the top.
    std::vector<std::uint8_t> read_pixels() const;

private:
    EglSurface() = default;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0, height_ = 0;
};
