#include "screens/examination/Level_Screen_21.h"

namespace {

namespace exam = framework::examination;

// The stethoscope's probe (parked), the cuff's spot and the heart the probe
// listens on, all hidden under the background.
const framework::SpriteRow<Level_Screen_21> kZones[] = {
    {&Level_Screen_21::stethoscope_probe, "stethoscope_probe", "pimple_dott_2.png", 2000, 2000, -1},
    {&Level_Screen_21::target_zone_1, "target_zone_1", "pimple_dott.png", 539.74f, 423.15f, -1},
    {&Level_Screen_21::stethoscope_target, "stethoscope_target", "red-dot.png", 425.93f, 443.11f,
     -1, framework::kVisible, 0.7f},
};

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_21::scene() {
    return framework::scene_of<Level_Screen_21>("Level_Screen_21");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_21", &Level_Screen_21::scene);
}

Level_Screen_21::~Level_Screen_21() {
    framework::stop_looping(beat_sound_id, beat_sound_playing);
}

void Level_Screen_21::add_zone_rows() {
    framework::build_layout(*this, kZones);
}

void Level_Screen_21::add_step_two_rows() {
    framework::build_layout(*this, exam::kStethoscopeRows<Level_Screen_21>);
}

void Level_Screen_21::visit_ints(const IntVisitor& v) const {
    ExaminationScreen::visit_ints(v);
    framework::visit_int_members(*this, v,
                                 {{"beat_sound_playing", &Level_Screen_21::beat_sound_playing}});
}

void Level_Screen_21::move_step_two() {
    // The picture stays where it hung at the hit until the reading ends.
    if (exam::move_stethoscope(*this)) TM_Animation_Show();
}

void Level_Screen_21::drop_step_two() {
    exam::drop_stethoscope(*this);
}

void Level_Screen_21::TM_Animation_Show() {
    framework::pause_input(this);
    exam::show_heartbeat(*this);
    schedule_once(&Level_Screen_21::TM_Animation_Hide, exam::kReadingSeconds);
}

void Level_Screen_21::TM_Animation_Hide(float) {
    exam::end_reading(*this);
    exam::end_heartbeat(*this);
    exam::open_heart_scan(*this);
}
