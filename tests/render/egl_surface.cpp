/*
 * Gives OpenGL ES 2 code an offscreen pbuffer to draw into and hands the picture back as RGBA
 * bytes, with no window system involved. `create` takes the process-wide display, then builds
 * config, surface and context in that order, and leaves the context current on the calling thread.
 * Drawing goes through plain GL calls, after which `read_pixels` copies out the current
 * framebuffer.
 */
#include "egl_surface.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace {

// Only a display that initialized is kept, so a failed call sets `error` and the next one tries
// again. Every surface shares the kept display, which is why the destructor does not terminate it.
EGLDisplay surfaceless_display(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) return display;
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) {
        error = "no eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay made = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (made == EGL_NO_DISPLAY || !eglInitialize(made, nullptr, nullptr)) {
        error = "no surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    display = made;
    return display;
}

}  // namespace

// Returns null with `error` set when a step fails; the half-built object's destructor then
// releases what was already made.
std::unique_ptr<EglSurface> EglSurface::create(int width, int height, std::string& error) {
    std::unique_ptr<EglSurface> made(new EglSurface());
    made->width_ = width;
    made->height_ = height;
    made->display_ = surfaceless_display(error);
    if (made->display_ == EGL_NO_DISPLAY) return nullptr;
    const EGLint config_wanted[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // `eglChooseConfig` succeeds even when nothing matches, hence the check of the count too.
    if (!eglChooseConfig(made->display_, config_wanted, &config, 1, &configs) || configs < 1) {
        error = "no pbuffer config for OpenGL ES 2";
        return nullptr;
    }
    const EGLint surface_size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    made->surface_ = eglCreatePbufferSurface(made->display_, config, surface_size);
    if (made->surface_ == EGL_NO_SURFACE) {
        error = "no pbuffer surface";
        return nullptr;
    }
    // `eglCreateContext` makes a context for the API bound on this thread, so the binding has to
    // come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    made->context_ = eglCreateContext(made->display_, config, EGL_NO_CONTEXT, version);
    if (made->context_ == EGL_NO_CONTEXT ||
        !eglMakeCurrent(made->display_, made->surface_, made->surface_, made->context_)) {
        error = "no current OpenGL ES 2 context";
        return nullptr;
    }
    return made;
}

EglSurface::~EglSurface() {
    if (display_ == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context or surface while it is current, so both are let go first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
}

// Reads whatever context is current on the thread, without making this one current.
std::vector<std::uint8_t> EglSurface::read_pixels() const {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; the game's view pixels start at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height_; ++y) {
        // With a height of 4, output row 0 comes from GL row 3 and row 3 from GL row 0.
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &pixels[static_cast<size_t>(height_ - 1 - y) * row], row);
    }
    return flipped;
}
