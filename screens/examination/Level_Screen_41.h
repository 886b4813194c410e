// Patient 4's examination: the thermometer in the mouth, a look into the ear
// with the torch, ear drops, the drip, the oxygen mask and the lamp. The
// reading methods keep the names the other examinations use, with this
// patient's work behind them: the temperature, the torch's look and the drops.
#pragma once

#include "engine/sprite.h"
#include "screens/examination/TaskExamination.h"

class Level_Screen_41 final : public TaskExamination<Level_Screen_41> {
public:
    /// The six tasks: thermometer, torch, ear drops, drip, mask, lamp.
    static const framework::examination::Task<Level_Screen_41> kTasks[6];

    /// A new scene holding a new examination of patient 4.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during the temperature reading must not leave "Pimple Burst.mp3" looping.
    ~Level_Screen_41() override;
    /// The sprites in creation order; no eyes and no brows on this face.
    void add_layout();
    /// The screen's own int members.
    void add_ints(const IntVisitor& v) const;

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

    engine::Sprite* background = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* torch_probe = nullptr;
    engine::Sprite* target_zone_1 = nullptr;
    engine::Sprite* torch_target = nullptr;
    engine::Sprite* target_zone_3 = nullptr;
    engine::Sprite* target_zone_4 = nullptr;
    engine::Sprite* target_zone_5 = nullptr;
    engine::Sprite* target_zone_6 = nullptr;
    engine::Sprite* start_marker = nullptr;
    engine::Sprite* target_marker = nullptr;
    engine::Sprite* thermometer_tool = nullptr;
    engine::Sprite* thermometer_placed = nullptr;
    engine::Sprite* torch_tool = nullptr;
    engine::Sprite* torch_lit = nullptr;
    engine::Sprite* ear_drop_tool = nullptr;
    engine::Sprite* ear_drop_placed = nullptr;
    engine::Sprite* ear_drop_probe = nullptr;
    engine::Sprite* ear_drop = nullptr;
    engine::Sprite* blood_pipe_tool = nullptr;
    engine::Sprite* blood_pipe = nullptr;
    engine::Sprite* blood_pipe_bandage = nullptr;
    engine::Sprite* oxygen_tool = nullptr;
    engine::Sprite* oxygen_mask = nullptr;
    engine::Sprite* light_tool = nullptr;
    engine::Sprite* light_beam = nullptr;
    engine::Label* temperature_label = nullptr;
    int temperature = 0;
    unsigned loop_sound_id = 0;
    int loop_sound_playing = 0;
};
