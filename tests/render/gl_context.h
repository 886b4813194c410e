// An OpenGL ES 2 context with no window: EGL on Mesa's surfaceless platform,
// drawing into a pbuffer of the size asked for, current on this thread.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace render_test {

// Builds an off-screen GL context in its constructor, in the order display, config, pbuffer,
// context, make current. The first step that fails puts its reason in error_ and returns, leaving
// the later handles at their EGL_NO_ values, which is how the destructor knows what there is to
// release. Failure is not thrown, so a caller has to look at error() before issuing GL calls. The
// binding belongs to the constructing thread, and the destructor's release acts on whichever
// thread runs it, so both belong on the same one.
class GlContext {
public:
    GlContext(int width, int height) {
        // An EGL extension function is looked up at run time, so a null pointer has to be ruled
        // out before the call.
        auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!get_display) {
            error_ = "no eglGetPlatformDisplayEXT";
            return;
        }
        display_ = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            error_ = "no surfaceless display";
            return;
        }
        const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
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
        // The call can succeed and still match nothing, hence the separate test of the count.
        if (!eglChooseConfig(display_, config_attributes, &config, 1, &configs) || configs < 1) {
            error_ = "no pbuffer config";
            return;
        }
        const EGLint surface_attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surface_attributes);
        if (surface_ == EGL_NO_SURFACE) {
            error_ = "no pbuffer";
            return;
        }
        // eglCreateContext makes a context for the API bound at that moment, so this has to come
        // first.
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, context_attributes);
        if (context_ == EGL_NO_CONTEXT) {
            error_ = "no context";
            return;
        }
        if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
            error_ = "not current";
            return;
        }
    }
    ~GlContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        // Unbinding comes first because EGL puts off destroying a context or surface that is still
        // current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// Empty when the context is current; else what went wrong.
    const std::string& error() const { return error_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string error_;
};

}  // namespace render_test
