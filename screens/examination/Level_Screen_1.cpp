#include "screens/examination/Level_Screen_1.h"

namespace {

namespace exam = framework::examination;

constexpr exam::Spot kThermometerHome{260.20f, 75.72f};

// The hidden spots of the cuff on the arm and of the thermometer at the lips.
const framework::SpriteRow<Level_Screen_1> kZones[] = {
    {&Level_Screen_1::target_zone_1, "target_zone_1", "pimple_dott.png", 539.74f, 423.15f, -1},
    {&Level_Screen_1::target_zone_2, "target_zone_2", "pimple_dott.png", 396.98f, 616.83f, -1},
};

// The thermometer in the tray, and its twin that shows at the lips, parked.
const framework::SpriteRow<Level_Screen_1> kThermometer[] = {
    {&Level_Screen_1::thermometer_tool, "thermometer_tool", "thermometer.png", kThermometerHome.x,
     kThermometerHome.y, 5},
    {&Level_Screen_1::thermometer_placed, "thermometer_placed", "thermometer.png", 2000, 2000, 5},
};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_1::scene() {
    return framework::scene_of<Level_Screen_1>("Level_Screen_1");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_1", &Level_Screen_1::scene);
}

void Level_Screen_1::add_zone_rows() {
    framework::build_layout(*this, kZones);
}

void Level_Screen_1::add_step_two_rows() {
    framework::build_layout(*this, kThermometer);
}

void Level_Screen_1::visit_ints(const IntVisitor& v) const {
    ExaminationScreen::visit_ints(v);
    framework::visit_int_members(*this, v, {{"temperature", &Level_Screen_1::temperature}});
}

void Level_Screen_1::move_step_two() {
    if (exam::move_thermometer(*this, target_zone_2, {455.88f, 611.84f}, target_marker)) {
        TM_Animation_Show();
    }
}

void Level_Screen_1::drop_step_two() {
    exam::slide_home(*this, thermometer_tool, kThermometerHome);
    held_tool = 0;
}

void Level_Screen_1::TM_Animation_Show() {
    framework::pause_input(this);
    exam::show_temperature(*this, {490, 615});
    schedule_once(&Level_Screen_1::TM_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_1::temp_plus(float) {
    // The count keeps ticking after the reading, unseen, and stays at 44.
    exam::count_temperature(*this, 44);
}

void Level_Screen_1::TM_Animation_Hide(float) {
    exam::end_reading(*this);
    exam::end_temperature(*this);
    exam::return_thermometer(*this, kThermometerHome);
    exam::open_heart_scan(*this);
}
