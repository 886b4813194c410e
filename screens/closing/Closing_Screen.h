// The closing of an open incision: the needle makes four stitches from the top
// of the wound to the bottom, then the bandage roll unrolls the bandage down
// over it and the game goes back to the patient list. Patients 1 to 3 close
// alike; only where the back key leads differs, and that is in the flow of
// screens.
//
// Each closing screen is a thin class `Screen` deriving from its own
// Closing_Screen<Screen>, so no two screens share a base; it adds only its
// scene factory. The three are built in Closing_Screen.cpp.
#pragma once

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

/// Everything of a closing screen but its name.
template <class Screen>
class Closing_Screen : public engine::Layer {
public:
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& visit) const override;

    /// Stitch 1 (to 4) is made, 0.2 s after the needle first met its point; input pauses.
    void Strech_1_Show(float dt);
    void Strech_2_Show(float dt);
    void Strech_3_Show(float dt);
    void Strech_4_Show(float dt);
    /// Stitch 1 (to 3) is done: the wound shows it and the needle waits for the next.
    void Strech_1_Hide(float dt);
    void Strech_2_Hide(float dt);
    void Strech_3_Hide(float dt);
    /// The last stitch is done: the bandage is next.
    void Strech_4_Hide(float dt);
    /// The roll has reached the top of the wound: it travels down, unrolling the bandage.
    void patti_touch();
    /// The bandage is on: the roll goes back to the tray.
    void patti_move(float dt);
    /// Arms the end of the screen, with input off for good.
    void next();
    /// Fades back to the patient list.
    void Next_Surgery(float dt);
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    engine::Vec2 touch_point;
    engine::Size visible_size;
    float width_ratio = 0;
    float height_ratio = 0;
    int held_tool = 0;
    int step = 0;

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
};
