// Patient 3's examination: the thermometer (its count starts at the lips),
// the stethoscope, the heart panel, the syringe with its button, the oxygen
// mask and the lamp. The readings keep the family's method names: BP_ is the
// temperature here, TM_ the heartbeat.
#pragma once

#include <array>

#include "engine/layer.h"
#include "framework/examination.h"

class Level_Screen_31 final : public engine::Layer {
public:
    /// A new scene holding a new examination of patient 3.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during a reading must leave neither the count's sound nor the heartbeat looping.
    ~Level_Screen_31() override;
    bool init() override;
    bool on_touch_began(const engine::Touch& touch) override;
    void on_touch_moved(const engine::Touch& touch) override;
    void on_touch_ended(const engine::Touch& touch) override;
    void on_key_released(int key) override;
    void visit_ints(const IntVisitor& v) const override;
    engine::OpenTask open_task() const override;

    /// The thermometer reached the lips: the temperature counts while input waits.
    void BP_Animation_Show();
    /// One tick of the temperature count.
    void temp_plus(float dt);
    /// The temperature is taken: the stethoscope is next.
    void BP_Animation_Hide(float dt);
    /// The stethoscope reached the heart: the heartbeat plays while input waits.
    void TM_Animation_Show();
    /// The heartbeat is heard: the heart scan is next.
    void TM_Animation_Hide(float dt);
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();
    /// The heart is seen: the syringe is next.
    void Heart_Animation_Hide(float dt);
    /// The injection is given: the syringe is back in the tray and the mask is next.
    void injection_hide(float dt);
    /// The lamp has shone on the eyes: on to the incision.
    void Heart_Surgery(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* target_zone_4 = nullptr;
    engine::Sprite* injection_tool = nullptr;
    engine::Sprite* injection_button = nullptr;
    framework::examination::Exam exam{*this};
    // The thermometer lies where patients 1 and 2 have the cuff.
    framework::examination::Thermometer thermometer{{114.44f, 75.72f}};
    framework::examination::Stethoscope stethoscope;
    framework::examination::HeartPanel heart;
    framework::examination::OxygenMask mask;
    framework::examination::Lamp lamp;

private:
    /// Step k's tool, probe and target in row k.
    std::array<framework::examination::Step, 6> steps() const;
    /// Step 4: the syringe snaps into place on every move that reaches its spot.
    void move_syringe();
    /// A touch down off the syringe in step 4; true when it pressed the plunger.
    bool press_plunger();

    /// The syringe's button shows only while the syringe is in place.
    bool injection_button_shown = false;
};
