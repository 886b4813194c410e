// The patient list: four pulsing patient buttons in a 2 x 2 grid and a back
// button. Every visit asks the host for a full-screen advertisement.
#pragma once

#include "engine/layer.h"
#include "engine/sprite.h"
#include "framework/design.h"

class Level_Screen final : public engine::Layer {
public:
    /// A new scene holding a new patient list.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;

    /// The back button's action: its sound, its bounce and the fade to the title screen.
    void Home();

    framework::Design design;
    engine::Vec2 touch_point;

    engine::Sprite* background = nullptr;
    engine::Sprite* back_button = nullptr;
    engine::Sprite* patient_button_1 = nullptr;
    engine::Sprite* patient_button_2 = nullptr;
    engine::Sprite* patient_button_3 = nullptr;
    engine::Sprite* patient_button_4 = nullptr;
};
