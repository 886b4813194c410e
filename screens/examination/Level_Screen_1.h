// Patient 1's examination. Its step 2 is the thermometer: at the lips it
// starts a temperature count that climbs to 44 while input waits.
#pragma once

#include "screens/examination/ExaminationScreen.h"

class Level_Screen_1 final : public ExaminationScreen<Level_Screen_1> {
public:
    /// The patient's body.
    static constexpr const char* kBodyImage = "l1_body.png";
    /// Where the marker points once the blood pressure is taken: the lips.
    static constexpr framework::examination::Spot kStepTwoMarker{397.98f, 614.83f};

    /// A new scene holding a new examination of patient 1.
    static engine::RefPtr<engine::Scene> scene();

    void visit_ints(const IntVisitor& v) const override;

    /// The thermometer reached the lips: the temperature counts while input waits.
    void TM_Animation_Show();
    /// One tick of the count.
    void temp_plus(float dt);
    /// The temperature is taken: the heart scan is next.
    void TM_Animation_Hide(float dt);

    /// The thermometer's hidden spot, between the cuff's and the heart's.
    void add_zone_rows();
    /// The thermometer in the tray and its twin that shows at the lips.
    void add_step_two_rows();
    /// A move with the thermometer held.
    void move_step_two();
    /// Touch up off the lips: the thermometer slides home.
    void drop_step_two();

    engine::Sprite* target_zone_2 = nullptr;
    engine::Sprite* thermometer_tool = nullptr;
    engine::Sprite* thermometer_placed = nullptr;
    engine::Label* temperature_label = nullptr;
    int temperature = 0;

    /// The tool of step 2, the thermometer.
    static constexpr engine::Sprite* Level_Screen_1::*kStepTwoTool =
        &Level_Screen_1::thermometer_tool;
};
