// Patient 2's examination: patient 1's, with the stethoscope in step 2. Its
// probe, held 100 above the finger, listens on the heart, and a pulsing heart
// with a looping heartbeat shows while input waits.
#pragma once

#include "screens/examination/ExaminationScreen.h"

class Level_Screen_21 final : public ExaminationScreen<Level_Screen_21> {
public:
    /// The patient's body.
    static constexpr const char* kBodyImage = "l2_body.png";
    /// Where the marker points once the blood pressure is taken: the heart.
    static constexpr framework::examination::Spot kStepTwoMarker{425.93f, 443.11f};

    /// A new scene holding a new examination of patient 2.
    static engine::RefPtr<engine::Scene> scene();

    /// Leaving during the heartbeat reading must not leave the heartbeat looping.
    ~Level_Screen_21() override;
    void visit_ints(const IntVisitor& v) const override;

    /// The stethoscope reached the heart: the heartbeat plays while input waits.
    void TM_Animation_Show();
    /// The heartbeat is heard: the heart scan is next.
    void TM_Animation_Hide(float dt);

    /// The stethoscope's probe and its target, around the cuff's spot.
    void add_zone_rows();
    /// The stethoscope in the tray and its picture.
    void add_step_two_rows();
    /// A move with the stethoscope held.
    void move_step_two();
    /// Touch up off the heart.
    void drop_step_two();

    engine::Sprite* stethoscope_tool = nullptr;
    engine::Sprite* stethoscope = nullptr;
    engine::Sprite* stethoscope_probe = nullptr;
    engine::Sprite* stethoscope_target = nullptr;
    engine::Sprite* heartbeat_icon = nullptr;
    unsigned beat_sound_id = 0;
    int beat_sound_playing = 0;

    /// The tool of step 2, the stethoscope.
    static constexpr engine::Sprite* Level_Screen_21::*kStepTwoTool =
        &Level_Screen_21::stethoscope_tool;
};
