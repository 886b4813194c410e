// The application base the game derives from, and the hooks a front end calls
// to start it: the native start hook first, then the GL attribute query, then
// launching finished once a view exists.
#pragma once

#include <jni.h>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The one application of the process, or null.
    static Application* instance();

    /// The engine has finished launching; returns true when the game started.
    virtual bool application_did_finish_launching() = 0;
    /// The host activity was paused.
    virtual void application_did_enter_background() = 0;
    /// The host activity is about to be resumed.
    virtual void application_will_enter_foreground() = 0;
    /// Sets the time between frames.
    virtual void set_animation_interval(float interval);
    /// Installs the GL context attributes before the surface is made.
    virtual void init_gl_context_attrs();
};

}  // namespace engine

/// The native start hook: the game defines it, the host's loader calls it once.
void native_start(JNIEnv* env);
