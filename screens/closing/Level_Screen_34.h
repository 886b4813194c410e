// Patient 3's closing, after the lung treatment: four stitches and the bandage close the
// incision, then the game goes back to the patient list.
#pragma once

#include "engine/layer.h"
#include "framework/closing.h"

class Level_Screen_34 final : public engine::Layer {
public:
    /// A new scene holding a new closing screen of patient 3.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    /// The back key leads back to the lung treatment.
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& visit) const override;
    engine::OpenTask open_task() const override;

    /// The bandage is on: arms the end of the screen, with input off for good.
    void next();
    /// Fades back to the patient list.
    void Next_Surgery(float dt);

    framework::Closing closing;
};
