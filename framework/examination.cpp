#include "framework/examination.h"

#include <cstdio>

namespace framework::examination {

void contact_sound() {
    play_sound("MakeUp_Items.mp3");
}

void start_blinking(engine::Sprite* eyes) {
    eyes->run_action(engine::repeat_forever(
        engine::frame_animation(numbered_frames("l1_eyes_0%d.png", 1, 2), 0.6, 2)));
}

}  // namespace framework::examination
