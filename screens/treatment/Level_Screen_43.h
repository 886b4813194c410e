// Patient 4's ear: water washes it, the dirt is rubbed off, a laser burns six
// pimples, the tweezer catches four drifting bacteria and cream goes on seven cuts.
#pragma once

#include <array>
#include <vector>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/treatment_tools.h"

class Level_Screen_43 final : public engine::Layer {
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
    engine::OpenTask open_task() const override;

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
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    framework::Design design;
    engine::Vec2 touch_point;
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
    // The families, named by number from 1 (`dirt_1`, `pimple_target_6`, ...).
    std::array<engine::Sprite*, 5> dirt{};
    std::array<engine::Sprite*, 6> pimple{};
    std::array<engine::Sprite*, 6> pimple_target{};  // the laser aims at these hidden copies
    std::array<engine::Sprite*, 7> wound{};
    std::array<engine::Sprite*, 7> wound_target{};  // and the cream at these
    std::array<engine::Sprite*, 7> cream_spot{};
    std::array<engine::Sprite*, 4> bacteria{};

    // One slot per index (`target_state_1` to `target_state_7`), shared by three
    // steps: 1 once pimple k is burnt, 4 once bacterium k is caught, 2 once cut k is creamed.
    std::array<int, 7> target_state{};
    // 1 once dirt spot k has faded to nothing (`dirt_cleaned_1` to `dirt_cleaned_5`).
    std::array<int, 5> dirt_cleaned{};
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;
    engine::ParticleSystem* dust_effect = nullptr;

private:
    /// The step table: the tool each step picks, its working point and its targets.
    std::vector<framework::TrayStep> steps() const;
    /// True when the first `count` target slots all hold `value`.
    bool slots_hold(int count, int value) const;
};
