// Patient 3's incision: patient 1's, with the device back key in place of the
// on-screen back button.
#pragma once

#include "engine/layer.h"
#include "framework/incision.h"

class Level_Screen_32 final : public engine::Layer {
public:
    /// A new scene holding a new incision screen of patient 3.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    /// The back key leads back to the examination.
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& visit) const override;
    engine::OpenTask open_task() const override;

    /// The cut is open: input goes off for good and the lung treatment follows.
    void opened();
    /// Fades to the lung treatment.
    void Next_Surgery(float dt);

    framework::Incision incision;
};
