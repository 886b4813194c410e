// Patient 3's lung: the endoscope's laser fades the dirt, a second laser
// bursts the ten bumps, and the cream tube treats each burst bump, one bump
// a pick-up, until the healthy lung fades in.
#pragma once

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

class Level_Screen_33 : public engine::Layer {
public:
    /// A new scene holding a new lung treatment screen.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving with the endoscope still held must not leave "Mask.mp3" looping.
    ~Level_Screen_33() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;

    /// The cream goes on: the tube tips over the bump and input rests for 1 s.
    void tube();
    /// After an application: input back, the tube upright at home again.
    void tube_resume(float dt);
    /// Opens the cream step once all ten bumps are burst.
    void loop(float dt);
    /// Ends the lung once all ten bumps are creamed.
    void loop2(float dt);
    /// Burst bumps stop being laser targets.
    void pimple_out(float dt);
    /// Input back after the rest that opens the cream step.
    void resume_touch(float dt);
    /// Fades to the closing screen.
    void next_screen(float dt);
    /// The sound of a picked tool.
    void sound_method();
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();
    /// Nothing on this screen calls it: the back key does the going back.
    void back_method();

    engine::Vec2 touch_point;
    engine::Size visible_size;
    float width_ratio = 0;
    float height_ratio = 0;
    int held_tool = 0;
    int step = 0;
    engine::ParticleSystem* clean_stars = nullptr;

    // Per bump: 0 untreated, 1 burst by the laser, 2 creamed.
    int bump_state_1 = 0, bump_state_2 = 0, bump_state_3 = 0, bump_state_4 = 0, bump_state_5 = 0,
        bump_state_6 = 0, bump_state_7 = 0, bump_state_8 = 0, bump_state_9 = 0, bump_state_10 = 0;
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* lung_ok = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* endoscope_tool = nullptr;
    engine::Sprite* endoscope_held = nullptr;
    engine::Sprite* laser_tool = nullptr;
    engine::Sprite* laser_held = nullptr;
    engine::Sprite* laser_tip = nullptr;
    engine::Sprite* laser_light = nullptr;
    engine::Sprite* cream_tube = nullptr;
    engine::Sprite* cream_tip = nullptr;
    engine::Sprite* dirt = nullptr;
    engine::Sprite *bump_back_1 = nullptr, *bump_back_2 = nullptr, *bump_back_3 = nullptr,
                   *bump_back_4 = nullptr, *bump_back_5 = nullptr, *bump_back_6 = nullptr,
                   *bump_back_7 = nullptr, *bump_back_8 = nullptr, *bump_back_9 = nullptr,
                   *bump_back_10 = nullptr;
    engine::Sprite *bump_target_1 = nullptr, *bump_target_2 = nullptr, *bump_target_3 = nullptr,
                   *bump_target_4 = nullptr, *bump_target_5 = nullptr, *bump_target_6 = nullptr,
                   *bump_target_7 = nullptr, *bump_target_8 = nullptr, *bump_target_9 = nullptr,
                   *bump_target_10 = nullptr;
    engine::Sprite *bump_1 = nullptr, *bump_2 = nullptr, *bump_3 = nullptr, *bump_4 = nullptr,
                   *bump_5 = nullptr, *bump_6 = nullptr, *bump_7 = nullptr, *bump_8 = nullptr,
                   *bump_9 = nullptr, *bump_10 = nullptr;
    engine::Sprite *cream_spot_1 = nullptr, *cream_spot_2 = nullptr, *cream_spot_3 = nullptr,
                   *cream_spot_4 = nullptr, *cream_spot_5 = nullptr, *cream_spot_6 = nullptr,
                   *cream_spot_7 = nullptr, *cream_spot_8 = nullptr, *cream_spot_9 = nullptr,
                   *cream_spot_10 = nullptr;
    engine::Sprite *red_dot_1 = nullptr, *red_dot_2 = nullptr, *red_dot_3 = nullptr,
                   *red_dot_4 = nullptr, *red_dot_5 = nullptr, *red_dot_6 = nullptr,
                   *red_dot_7 = nullptr, *red_dot_8 = nullptr, *red_dot_9 = nullptr,
                   *red_dot_10 = nullptr;
    engine::ParticleSystem* laser_effect = nullptr;
};
