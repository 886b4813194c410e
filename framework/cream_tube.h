// The cream tube of the treatment screens: every spot takes its own pick-up.
// On a hit the tube tips over the spot for a second with input paused and
// lets go of the finger; then it stands up again back in the tray.
#pragma once

#include "engine/action.h"
#include "framework/design.h"
#include "framework/screen.h"
#include "framework/treatment_tools.h"

namespace framework {

/// The application (the screen's `tube`) on screen `s` (members `cream_tube`,
/// `cream_tip`, `held_tool`, callback `tube_resume`): the tube is tipped to
/// -50 and rocks by 20 and back while it stands over the spot.
template <class S>
void tip_cream_tube(S& s) {
    pause_input(&s);
    s.cream_tube->set_rotation(-50);
    s.cream_tube->run_action(
        engine::sequence({engine::rotate_by(0.5, -20), engine::rotate_by(0.5, 20)}));
    // The touch up of this drag falls in the pause and is lost: the hand is
    // freed here instead, so the tube must be picked again for the next spot.
    s.held_tool = 0;
    s.cream_tip->set_position(offset_from_touch(s, kCreamTipOffset.x, kCreamTipOffset.y));
    s.cream_tube->set_position(offset_from_touch(s, 40, 110));
    s.schedule_once(&S::tube_resume, 1.0f);
}

/// The second after an application (the screen's `tube_resume`): input is
/// back and the tube stands upright in the tray again.
template <class S>
void return_cream_tube(S& s) {
    resume_input(&s);
    s.cream_tube->set_rotation(0);
    s.cream_tube->set_position(at(s, kCreamTubeHome.x, kCreamTubeHome.y));
    park(s, s.cream_tip);
}

}  // namespace framework
