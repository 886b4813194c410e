// The game's application: the engine calls it at launch and when the app goes
// to the background and comes back. It holds no state of its own.
#pragma once

#include <string>

#include "engine/application.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    ~GameApplication() override;

    /// Sets up the view, starts the music and shows the title screen.
    bool application_did_finish_launching() override;
    /// Stops the frame loop and pauses the sound.
    void application_did_enter_background() override;
    /// Starts the frame loop and resumes the sound.
    void application_will_enter_foreground() override;
    /// Asks for 8-bit colour and alpha, a 24-bit depth and an 8-bit stencil buffer.
    void init_gl_context_attrs() override;

    /// The class of the first scene: the title screen, unless a tool asks for another.
    static std::string& first_screen();
};
