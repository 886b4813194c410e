// The host activity on the desktop: the same in-process JNI host the
// simulator plays, answering the game's two host calls the desktop way. The
// title screen's back key closes the player; an advertisement shows nothing.
#pragma once

#include <jni.h>

#include "driver/fake_host.h"

namespace player {

class DesktopHost {
public:
    DesktopHost();

    /// The environment the engine's host calls go through.
    JNIEnv* env() { return host_.env(); }
    /// The game handed its back key to the host: the player should close.
    bool close_requested() const { return close_requested_; }

private:
    bool close_requested_ = false;
    FakeHost host_;
};

}  // namespace player
