#include "screens/incision/Heart_Screen.h"

#include "framework/feedback.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> Heart_Screen::scene() {
    return framework::scene_of<Heart_Screen>("Heart_Screen");
}

namespace {
const bool registered = framework::register_screen("Heart_Screen", &Heart_Screen::scene);
}

void Heart_Screen::back_method() {
    // Together with the touch's own sound, the back button sounds twice. The
    // fade does not wait for the bounce.
    framework::play_sound("Button.mp3");
    back_button->run_action(framework::bounce(width_ratio, height_ratio, 1.2f));
    framework::go_back(this);
}
