// Patient 1's stomach: the endoscope's laser fades the dirt patch, the cleaning
// tool wipes off fifteen dirty parts, the grabber takes out the swallowed coin.
#pragma once

#include <array>
#include <vector>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/treatment_tools.h"

class Level_Screen_3 final : public engine::Layer {
public:
    /// A new scene holding a new stomach screen.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

    /// Opens the coin step once all fifteen dirty parts have been touched.
    void loop();
    /// The grabber has the coin: both slide out and the screen ends.
    void coin_move();
    /// Input back after the pause that opens the coin step.
    void resume_touch(float dt);
    /// The last reward and the fade to the closing screen.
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
    framework::Endoscope endoscope;  // `endoscope_tool`, `endoscope_held`, `laser_effect`
    engine::Sprite* tool_02_tray = nullptr;
    engine::Sprite* tool_02_held = nullptr;
    engine::Sprite* tool_02_tip = nullptr;
    engine::Sprite* coin_tool = nullptr;
    engine::Sprite* coin = nullptr;
    engine::Sprite* dirt_patch = nullptr;
    // `dirty_part_1` to `dirty_part_15`, and 1 once the cleaning tool's probe has touched that
    // part.
    std::array<engine::Sprite*, 15> dirty_part{};
    std::array<int, 15> dirty_part_cleaned{};
    engine::ParticleSystem* smoke_effect = nullptr;

private:
    /// The step table: the tool each step picks, its working point and its targets.
    std::vector<framework::TrayStep> steps() const;
};
