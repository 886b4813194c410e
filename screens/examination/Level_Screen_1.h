// Patient 1's examination: the blood-pressure cuff with its button, the
// thermometer (at the lips it starts a count that climbs to 44 while input
// waits), the heart scan, the drip, the oxygen mask and the lamp, each
// dragged onto a spot the pulsing red marker shows.
#pragma once

#include <array>

#include "engine/layer.h"
#include "framework/examination.h"

class Level_Screen_1 final : public engine::Layer {
public:
    /// A new scene holding a new examination of patient 1.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during the blood-pressure or temperature reading must not leave "Pimple Burst.mp3"
    /// looping.
    ~Level_Screen_1() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

    /// The cuff's button was touched: the meter fills while input waits.
    void BP_Animation_Show();
    /// The blood pressure is taken: the thermometer is next.
    void BP_Animation_Hide(float dt);
    /// The thermometer reached the lips: the temperature counts while input waits.
    void TM_Animation_Show();
    /// One tick of the count.
    void temp_plus(float dt);
    /// The temperature is taken: the heart scan is next.
    void TM_Animation_Hide(float dt);
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();
    /// The heart is seen: the drip is next.
    void Heart_Animation_Hide(float dt);
    /// The lamp has shone on the eyes: on to the incision.
    void Heart_Surgery(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* target_zone_2 = nullptr;
    framework::examination::Exam exam{*this};
    framework::examination::Cuff cuff;
    framework::examination::Thermometer thermometer{{260.20f, 75.72f}};
    framework::examination::HeartPanel heart;
    framework::examination::Drip drip;
    framework::examination::OxygenMask mask;
    framework::examination::Lamp lamp;

private:
    /// Step k's tool, probe and target in row k.
    std::array<framework::examination::Step, 6> steps() const;
};
