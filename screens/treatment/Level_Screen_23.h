// Patient 2's heart treatment: a marking tool touches four points, the
// scissors cut them, two studs are set and cream goes on four spots.
#pragma once

#include <array>
#include <vector>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/treatment_tools.h"

class Level_Screen_23 final : public engine::Layer {
public:
    /// A new scene holding a new heart treatment screen.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& visit) const override;
    engine::OpenTask open_task() const override;

    /// Cream at spot 1 (to 4): input pauses while the tube is tipped over the spot.
    void cream_1_method();
    void cream_2_method();
    void cream_3_method();
    void cream_4_method();

    /// The scissors open again after a cut.
    void scissor_method(float dt);
    /// The cream of spot 1 (to 3) shows and the tube can be moved on.
    void cream_1_show(float dt);
    void cream_2_show(float dt);
    void cream_3_show(float dt);
    /// The last cream shows and the tube goes back to the tray for good.
    void cream_4_show(float dt);
    /// Fades to the closing screen.
    void next_screen(float dt);
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();

    static constexpr int kPoints = 4;

    framework::Design design;
    engine::Vec2 touch_point;
    int held_tool = 0;
    int step = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* heart = nullptr;
    engine::Sprite* heart_layer_4 = nullptr;
    engine::Sprite* heart_layer_2 = nullptr;
    engine::Sprite* heart_layer_3 = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* tool_1 = nullptr;
    engine::Sprite* scissors_tool = nullptr;
    engine::Sprite* scissors_open = nullptr;
    engine::Sprite* scissors_tip = nullptr;
    engine::Sprite* tool_3 = nullptr;
    engine::Sprite* tool_4 = nullptr;
    engine::Sprite* cream_tube = nullptr;
    engine::Sprite* cream_tip = nullptr;
    // The families, named by number from 1 (`tool_1_mark_1`, `cut_2`, `target_dot_4`, ...).
    std::array<engine::Sprite*, kPoints> tool_1_mark{};
    std::array<engine::Sprite*, kPoints> cut{};
    engine::Sprite* stud_3 = nullptr;
    engine::Sprite* stud_4 = nullptr;
    std::array<engine::Sprite*, kPoints> cream_spot{};
    engine::Sprite* marker_dot = nullptr;
    engine::Sprite* stud_dot_3 = nullptr;
    engine::Sprite* stud_dot_4 = nullptr;
    engine::Sprite* tool_1_tip = nullptr;
    std::array<engine::Sprite*, kPoints> target_dot{};
    int tool_1_hits = 0;
    int cut_hits = 0;
    int cream_hits = 0;
    engine::ParticleSystem* clean_stars = nullptr;

private:
    /// The step table: the tool each step picks, its working point and its targets.
    std::vector<framework::TrayStep> steps() const;
    /// Puts tray tool k (the tool of step k) back on its home position.
    void go_home(int tool);
    /// `tool_1` has touched point k, the one due.
    void mark_point(int point);
    /// The scissors have cut at point k, the one due.
    void cut_point(int point);
    /// Tool 3 or 4 has reached its stud dot.
    void set_stud(int tool);
    /// The cream tip has reached spot k, the one due.
    void apply_cream(int spot);
    /// The common part of the cream methods: pause, tip the tube, arm the show.
    void start_cream(int spot);
    /// The common part of the first three show callbacks.
    void show_cream(int spot);
};
