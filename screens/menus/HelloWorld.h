// The title screen: the title slides down from above, the pulsing play button
// slides up a second later, and a touch on it leads to the patient list.
#pragma once

#include "engine/layer.h"
#include "engine/sprite.h"
#include "framework/design.h"

class HelloWorld final : public engine::Layer {
public:
    /// A new scene holding a new title screen.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;

    /// Brings the play button in from below the screen.
    void load_btn_3(float dt);

    framework::Design design;
    engine::Vec2 touch_point;

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* play_button = nullptr;
};
