// Patient 4's ear: water washes it, the dirt is rubbed off, a laser burns six
// pimples, the tweezer catches four drifting bacteria and cream goes on seven cuts.
#pragma once

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

class Level_Screen_43 : public engine::Layer {
public:
    /// A new scene holding a new ear treatment screen.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving with `tool_2` still rubbing must not leave "Mask.mp3" looping.
    ~Level_Screen_43() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& visit) const override;

    /// The water reached the ear: it swirls for two seconds with input paused.
    void tool_1_pause();
    /// The water is gone and the rubbing tool is offered.
    void tool_1_resume(float dt);
    /// Opens the laser once all five dirt spots are gone.
    void dirty_loop();
    /// Opens the tweezer once all six pimples are burnt.
    void loop(float dt);
    /// Burnt pimples stop counting as laser targets.
    void pimple_out(float dt);
    /// Input back after the pause that opens the tweezer.
    void resume_touch(float dt);
    /// A puff of dust where a bacterium was caught; the fourth opens the cream.
    void dust_m();
    /// One cut creamed: the tube tips over it and lets go of the finger.
    void tube();
    /// The tube is back in the tray and input with it.
    void tube_resume(float dt);
    /// Ends the screen once all seven cuts are creamed.
    void loop2(float dt);
    /// Fades to the patient list.
    void next_screen(float dt);

    /// The button sound of a picked tool.
    void sound_method();
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    engine::Vec2 touch_point;
    engine::Size visible_size;
    float width_ratio = 0;
    float height_ratio = 0;
    int held_tool = 0;
    int step = 0;
    engine::ParticleSystem* clean_stars = nullptr;

    engine::Sprite* background = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* water_tool = nullptr;
    engine::Sprite* water_held = nullptr;
    engine::Sprite* water_tip = nullptr;
    engine::Sprite* water_target = nullptr;
    engine::Sprite* tool_2 = nullptr;
    engine::Sprite* tool_2_tip = nullptr;
    engine::Sprite* laser_tool = nullptr;
    engine::Sprite* laser_held = nullptr;
    engine::Sprite* laser_tip = nullptr;
    engine::Sprite* laser_light = nullptr;
    engine::Sprite* tweezer_tool = nullptr;
    engine::Sprite* tweezer_tip = nullptr;
    engine::Sprite* cream_tube = nullptr;
    engine::Sprite* cream_tip = nullptr;
    engine::Sprite* ear_water = nullptr;
    engine::Sprite *dirt_1 = nullptr, *dirt_2 = nullptr, *dirt_3 = nullptr, *dirt_4 = nullptr,
                   *dirt_5 = nullptr;
    engine::Sprite *pimple_1 = nullptr, *pimple_2 = nullptr, *pimple_3 = nullptr,
                   *pimple_4 = nullptr, *pimple_5 = nullptr, *pimple_6 = nullptr;
    engine::Sprite *pimple_target_1 = nullptr, *pimple_target_2 = nullptr,
                   *pimple_target_3 = nullptr, *pimple_target_4 = nullptr,
                   *pimple_target_5 = nullptr, *pimple_target_6 = nullptr;
    engine::Sprite *wound_1 = nullptr, *wound_2 = nullptr, *wound_3 = nullptr, *wound_4 = nullptr,
                   *wound_5 = nullptr, *wound_6 = nullptr, *wound_7 = nullptr;
    engine::Sprite *wound_target_1 = nullptr, *wound_target_2 = nullptr,
                   *wound_target_3 = nullptr, *wound_target_4 = nullptr,
                   *wound_target_5 = nullptr, *wound_target_6 = nullptr,
                   *wound_target_7 = nullptr;
    engine::Sprite *cream_spot_1 = nullptr, *cream_spot_2 = nullptr, *cream_spot_3 = nullptr,
                   *cream_spot_4 = nullptr, *cream_spot_5 = nullptr, *cream_spot_6 = nullptr,
                   *cream_spot_7 = nullptr;
    engine::Sprite *bacteria_1 = nullptr, *bacteria_2 = nullptr, *bacteria_3 = nullptr,
                   *bacteria_4 = nullptr;

    // One slot per index, shared by three steps: 1 once pimple k is burnt,
    // 4 once bacterium k is caught, 2 once cut k is creamed.
    int target_state_1 = 0, target_state_2 = 0, target_state_3 = 0, target_state_4 = 0,
        target_state_5 = 0, target_state_6 = 0, target_state_7 = 0;
    // 1 once dirt spot k has faded to nothing.
    int dirt_cleaned_1 = 0, dirt_cleaned_2 = 0, dirt_cleaned_3 = 0, dirt_cleaned_4 = 0,
        dirt_cleaned_5 = 0;
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;
    engine::ParticleSystem* dust_effect = nullptr;

private:
    /// True when the first `count` target slots all hold `value`.
    bool slots_hold(int count, int value) const;
};
