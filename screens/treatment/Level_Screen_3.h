// Patient 1's stomach: the endoscope's laser fades the dirt patch, the cleaning
// tool wipes off fifteen dirty parts, the grabber takes out the swallowed coin.
#pragma once

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

class Level_Screen_3 : public engine::Layer {
public:
    /// A new scene holding a new stomach screen.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving with the endoscope still held must not leave "Mask.mp3" looping.
    ~Level_Screen_3() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;

    /// Opens the coin step once all fifteen dirty parts have been touched.
    void loop();
    /// The grabber has the coin: both slide out and the screen ends.
    void coin_move();
    /// Input back after the pause that opens the coin step.
    void resume_touch(float dt);
    /// The last reward and the fade to the closing screen.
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

    // 1 once the cleaning tool's probe has touched that part.
    int dirty_part_cleaned_1 = 0, dirty_part_cleaned_2 = 0, dirty_part_cleaned_3 = 0,
        dirty_part_cleaned_4 = 0, dirty_part_cleaned_5 = 0, dirty_part_cleaned_6 = 0,
        dirty_part_cleaned_7 = 0, dirty_part_cleaned_8 = 0, dirty_part_cleaned_9 = 0,
        dirty_part_cleaned_10 = 0, dirty_part_cleaned_11 = 0, dirty_part_cleaned_12 = 0,
        dirty_part_cleaned_13 = 0, dirty_part_cleaned_14 = 0, dirty_part_cleaned_15 = 0;
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* endoscope_tool = nullptr;
    engine::Sprite* endoscope_held = nullptr;
    engine::Sprite* tool_02_tray = nullptr;
    engine::Sprite* tool_02_held = nullptr;
    engine::Sprite* tool_02_tip = nullptr;
    engine::Sprite* coin_tool = nullptr;
    engine::Sprite* coin = nullptr;
    engine::Sprite* dirt_patch = nullptr;
    engine::Sprite *dirty_part_1 = nullptr, *dirty_part_2 = nullptr, *dirty_part_3 = nullptr,
                   *dirty_part_4 = nullptr, *dirty_part_5 = nullptr, *dirty_part_6 = nullptr,
                   *dirty_part_7 = nullptr, *dirty_part_8 = nullptr, *dirty_part_9 = nullptr,
                   *dirty_part_10 = nullptr, *dirty_part_11 = nullptr, *dirty_part_12 = nullptr,
                   *dirty_part_13 = nullptr, *dirty_part_14 = nullptr, *dirty_part_15 = nullptr;
    engine::ParticleSystem* laser_effect = nullptr;
    engine::ParticleSystem* smoke_effect = nullptr;
};
