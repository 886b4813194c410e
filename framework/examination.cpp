#include "framework/examination.h"

#include <cstdio>

namespace framework::examination {

void contact_sound() {
    play_sound("MakeUp_Items.mp3");
}

std::vector<std::string> numbered_frames(const char* pattern, int first, int last) {
    std::vector<std::string> frames;
    for (int k = first; k <= last; ++k) {
        char name[128];
        std::snprintf(name, sizeof name, pattern, k);
        frames.emplace_back(name);
    }
    return frames;
}

void start_blinking(engine::Sprite* eyes) {
    eyes->run_action(engine::repeat_forever(
        engine::frame_animation(numbered_frames("l1_eyes_0%d.png", 1, 2), 0.6, 2)));
}

}  // namespace framework::examination
