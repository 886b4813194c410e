// Patient 3's lung: the endoscope's laser fades the dirt, a second laser
// bursts the ten bumps, and the cream tube treats each burst bump, one bump
// a pick-up, until the healthy lung fades in.
#pragma once

#include <array>
#include <vector>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/treatment_tools.h"

class Level_Screen_33 final : public engine::Layer {
public:
    /// A new scene holding a new lung treatment screen.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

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
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    static constexpr int kBumps = 10;

    framework::Design design;
    engine::Vec2 touch_point;
    int held_tool = 0;
    int step = 0;
    engine::ParticleSystem* clean_stars = nullptr;

    // Per bump (`bump_state_1` to `bump_state_10`): 0 untreated, 1 burst by the laser, 2 creamed.
    std::array<int, kBumps> bump_state{};

    engine::Sprite* background = nullptr;
    engine::Sprite* lung_ok = nullptr;
    engine::Sprite* tool_tray = nullptr;
    framework::Endoscope endoscope;  // `endoscope_tool`, `endoscope_held`, `laser_effect`
    engine::Sprite* laser_tool = nullptr;
    engine::Sprite* laser_held = nullptr;
    engine::Sprite* laser_tip = nullptr;
    engine::Sprite* laser_light = nullptr;
    engine::Sprite* cream_tube = nullptr;
    engine::Sprite* cream_tip = nullptr;
    engine::Sprite* dirt = nullptr;
    // Each bump is five sprites on one spot, named by the bump's number:
    // `bump_back_1`, `bump_target_1`, `bump_1`, `cream_spot_1`, `red_dot_1`.
    std::array<engine::Sprite*, kBumps> bump_back{};  // covers the bump until the laser fades it
    std::array<engine::Sprite*, kBumps> bump_target{};
    std::array<engine::Sprite*, kBumps> bump{};
    std::array<engine::Sprite*, kBumps> cream_spot{};
    std::array<engine::Sprite*, kBumps> red_dot{};

private:
    /// The step table: the tool each step picks, its working point and its targets.
    std::vector<framework::TrayStep> steps() const;
    /// True when every bump has got as far as `state`.
    bool all_bumps(int state) const;
};
