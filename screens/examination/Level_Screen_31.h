// Patient 3's examination: the thermometer (its count starts at the lips),
// the stethoscope, the heart panel, the syringe with its button, the oxygen
// mask and the lamp. The readings keep the family's method names: BP_ is the
// temperature here, TM_ the heartbeat.
#pragma once

#include "engine/sprite.h"
#include "screens/examination/TaskExamination.h"

class Level_Screen_31 final : public TaskExamination<Level_Screen_31> {
public:
    /// The six tasks: thermometer, stethoscope, heart panel, syringe, mask, lamp.
    static const framework::examination::Task<Level_Screen_31> kTasks[6];

    /// A new scene holding a new examination of patient 3.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during a reading must leave neither the count's sound nor the heartbeat looping.
    ~Level_Screen_31() override;
    /// The sprites in creation order; the eyes blink from the start.
    void add_layout();
    /// The screen's own int members.
    void add_ints(const IntVisitor& v) const;

    /// The thermometer reached the lips: the temperature counts while input waits.
    void BP_Animation_Show();
    /// The stethoscope reached the heart: the heartbeat plays while input waits.
    void TM_Animation_Show();
    /// The probe reached the heart: the monitor shows the heart while input waits.
    void Heart_Animation_Show();

    /// One tick of the temperature count.
    void temp_plus(float dt);
    /// The temperature is taken: the stethoscope is next.
    void BP_Animation_Hide(float dt);
    /// The heartbeat is heard: the heart scan is next.
    void TM_Animation_Hide(float dt);
    /// The heart is seen: the syringe is next.
    void Heart_Animation_Hide(float dt);
    /// The injection is given: the syringe is back in the tray and the mask is next.
    void injection_hide(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyebrows = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* stethoscope_probe = nullptr;
    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* stethoscope_target = nullptr;
    engine::Sprite* target_zone_3 = nullptr;
    engine::Sprite* target_zone_4 = nullptr;
    engine::Sprite* target_zone_5 = nullptr;
    engine::Sprite* target_zone_6 = nullptr;
    engine::Sprite* start_marker = nullptr;
    engine::Sprite* target_marker = nullptr;
    engine::Sprite* thermometer_tool = nullptr;
    engine::Sprite* thermometer_placed = nullptr;
    engine::Sprite* stethoscope_tool = nullptr;
    engine::Sprite* stethoscope = nullptr;
    engine::Sprite* heart_panel_tool = nullptr;
    engine::Sprite* ecg_view = nullptr;
    engine::Sprite* ecg_probe = nullptr;
    engine::Sprite* injection_tool = nullptr;
    engine::Sprite* injection_button = nullptr;
    engine::Sprite* oxygen_tool = nullptr;
    engine::Sprite* oxygen_mask = nullptr;
    engine::Sprite* light_tool = nullptr;
    engine::Sprite* light_beam = nullptr;
    engine::Sprite* overlay_back = nullptr;
    engine::Sprite* overlay_front = nullptr;
    engine::Label* temperature_label = nullptr;
    engine::Sprite* heartbeat_icon = nullptr;
    int temperature = 0;
    unsigned loop_sound_id = 0;
    int loop_sound_playing = 0;
    unsigned beat_sound_id = 0;
    int beat_sound_playing = 0;
};
