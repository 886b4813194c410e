// The closing of an open incision, as a stage the closings of patients 1 to 3
// hold: the needle makes four stitches from the top of the wound down, each on
// timers of its own, then the bandage roll unrolls the bandage over it. Not a
// node: its sprites are the screen's own children, made in the order below
// and named as its members, and its ints are the screen's.
#pragma once

#include <functional>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"

namespace framework {

class Closing {
public:
    /// The wound, the stitch points, the tray, the needle, the roll and the strip on `screen`.
    void build(engine::Layer& screen, const Design& design);

    /// Called once the bandage is on and the roll is back in the tray.
    std::function<void()> on_bandaged;

    /// Touch down: the needle (step 1) or the roll (step 2), if under the point, is picked.
    void touch_down(engine::Vec2 point);
    /// A move: the needle stitches the point due next, or the roll reaching
    /// the top of the wound lays the bandage.
    void touch_move(engine::Vec2 point);
    /// Touch up: the held tool goes back to the tray.
    void touch_up();
    /// `step`, `held_tool` and `stitch_count`, for the simulator's `state`.
    void visit_ints(const engine::Layer::IntVisitor& visit) const;

    // Each stitch has timers of its own, 0.2 s after the needle first met its
    // point (input then pauses) and 1 s later when the stitch is in.
    void Strech_1_Show(float) { show_stitch(1); }
    void Strech_2_Show(float) { show_stitch(2); }
    void Strech_3_Show(float) { show_stitch(3); }
    void Strech_4_Show(float) { show_stitch(4); }
    void Strech_1_Hide(float) { ready_for_next_stitch(1); }
    void Strech_2_Hide(float) { ready_for_next_stitch(2); }
    void Strech_3_Hide(float) { ready_for_next_stitch(3); }
    /// The last stitch is done: the bandage is next.
    void Strech_4_Hide(float dt);
    /// The bandage is on: the roll goes back to the tray.
    void patti_move(float dt);

    // Step 1 stitches with the needle (held as 1), step 2 bandages with the roll (held as 2).
    int step = 1;
    int held_tool = 0;
    // Stitches made so far; back to 0 once the fourth is in.
    int stitch_count = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* cut_stage_0 = nullptr;
    engine::Sprite* cut_stage_1 = nullptr;
    engine::Sprite* cut_stage_2 = nullptr;
    engine::Sprite* cut_stage_3 = nullptr;
    engine::Sprite* cut_stage_4 = nullptr;
    // The sprite that swings in as each stitch is made; null until then.
    engine::Sprite* stitch_1 = nullptr;
    engine::Sprite* stitch_2 = nullptr;
    engine::Sprite* stitch_3 = nullptr;
    engine::Sprite* stitch_4 = nullptr;
    // The stitch points, top to bottom, and the top of the wound: unseen markers.
    engine::Sprite* stitch_target_1 = nullptr;
    engine::Sprite* stitch_target_2 = nullptr;
    engine::Sprite* stitch_target_3 = nullptr;
    engine::Sprite* stitch_target_4 = nullptr;
    engine::Sprite* bandage_target = nullptr;
    engine::Sprite* needle_tool = nullptr;
    engine::Sprite* bandage_roll = nullptr;
    // The bandage as laid on the wound; no height until the roll unrolls it.
    engine::Sprite* bandage_strip = nullptr;
    engine::ParticleSystem* clean_stars = nullptr;

private:
    /// Stitch k (1 to 4) swings in at its point while input waits for it.
    void show_stitch(int k);
    /// Stitch k is in: the wound shows it and its point is parked out of reach.
    void finish_stitch(int k);
    /// Stitch k (1 to 3) is in and the needle pulses in the tray for the next one.
    void ready_for_next_stitch(int k);
    /// The roll has reached the top of the wound: it travels down, unrolling the bandage.
    void patti_touch();
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();
    /// Arms one of the closing's timers on the screen.
    void arm(void (Closing::*timer)(float), float delay);

    engine::Layer* screen_ = nullptr;
    Design design_;
};

}  // namespace framework
