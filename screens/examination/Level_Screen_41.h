// Patient 4's examination: the thermometer in the mouth, a look into the ear
// with the torch, ear drops, the drip, the oxygen mask and the lamp. The
// reading methods keep the names the other examinations use, with this
// patient's work behind them: the temperature, the torch's look and the drops.
#pragma once

#include <array>

#include "engine/layer.h"
#include "framework/examination.h"

class Level_Screen_41 final : public engine::Layer {
public:
    /// A new scene holding a new examination of patient 4.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during the temperature reading must not leave "Pimple Burst.mp3" looping.
    ~Level_Screen_41() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

    /// The thermometer reached the mouth: the temperature counts while input waits.
    void BP_Animation_Show();
    /// One tick of the count.
    void temp_plus(float dt);
    /// The temperature is taken: the torch is next.
    void BP_Animation_Hide(float dt);
    /// The torch reached the ear: a look of 2 s while input waits.
    void TM_Animation_Show();
    /// The ear is seen: the drops are next.
    void TM_Animation_Hide(float dt);
    /// The drops reached the ear: one falls and fades while the bottle is squeezed.
    void Heart_Animation_Show();
    /// The drops are in: the drip is next.
    void Heart_Animation_Hide(float dt);
    /// The lamp has shone on the eyes: on to the ear's treatment.
    void Heart_Surgery(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* torch_probe = nullptr;
    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* torch_target = nullptr;
    engine::Sprite* target_zone_3 = nullptr;
    engine::Sprite* torch_tool = nullptr;
    engine::Sprite* torch_lit = nullptr;
    engine::Sprite* ear_drop_tool = nullptr;
    engine::Sprite* ear_drop_placed = nullptr;
    engine::Sprite* ear_drop_probe = nullptr;
    engine::Sprite* ear_drop = nullptr;
    // Patient 4's lips: open on every contact, closed again when a reading ends.
    framework::examination::Exam exam{*this, {"l4_lips_02.png", "l4_lips_01.png"}};
    framework::examination::Thermometer thermometer{{100.44f, 75.72f}};
    framework::examination::Drip drip;
    framework::examination::OxygenMask mask;
    framework::examination::Lamp lamp;

private:
    /// Step k's tool, probe and target in row k.
    std::array<framework::examination::Step, 6> steps() const;
    /// Step 2: only the probe ahead of the torch's glass looks.
    void move_torch();
    void drop_torch();
    /// Step 3: the probe below and left of the finger finds the ear.
    void move_ear_drops();
    void drop_ear_drops();
};
