// Patient 1's incision, reached from the examination. Its on-screen back
// button leads back there; the device back key does nothing here.
#pragma once

#include "engine/layer.h"
#include "framework/design.h"
#include "framework/incision.h"

class Heart_Screen final : public engine::Layer {
public:
    /// A new scene holding a new incision screen of patient 1.
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void visit_ints(const IntVisitor& visit) const override;
    engine::OpenTask open_task() const override;

    /// The back button's action: its sound, its bounce and the fade back to the examination.
    void back_method();
    /// The cut is open: input goes off for good and the stomach treatment follows.
    void opened();
    /// Fades to the stomach treatment.
    void Next_Surgery(float dt);

    framework::Design design;
    framework::Incision incision;
    engine::Sprite* back_button = nullptr;
};
