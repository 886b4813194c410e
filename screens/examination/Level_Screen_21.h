// Patient 2's examination: patient 1's, with the stethoscope in step 2. Its
// probe, held 100 above the finger, listens on the heart, and a pulsing heart
// with a looping heartbeat shows while input waits.
#pragma once

#include <array>

#include "engine/layer.h"
#include "framework/examination.h"

class Level_Screen_21 final : public engine::Layer {
public:
    /// A new scene holding a new examination of patient 2.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during a reading must leave neither the heartbeat nor "Pimple Burst.mp3" looping.
    ~Level_Screen_21() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

    /// The cuff's button was touched: the meter fills while input waits.
    void BP_Animation_Show();
    /// The blood pressure is taken: the stethoscope is next.
    void BP_Animation_Hide(float dt);
    /// The stethoscope reached the heart: the heartbeat plays while input waits.
    void TM_Animation_Show();
    /// The heartbeat is heard: the heart scan is next.
    void TM_Animation_Hide(float dt);
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();
    /// The heart is seen: the drip is next.
    void Heart_Animation_Hide(float dt);
    /// The lamp has shone on the eyes: on to the incision.
    void Heart_Surgery(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    framework::examination::Exam exam{*this};
    framework::examination::Cuff cuff;
    framework::examination::Stethoscope stethoscope;
    framework::examination::HeartPanel heart;
    framework::examination::Drip drip;
    framework::examination::OxygenMask mask;
    framework::examination::Lamp lamp;

private:
    /// Step k's tool, probe and target in row k.
    std::array<framework::examination::Step, 6> steps() const;
};
