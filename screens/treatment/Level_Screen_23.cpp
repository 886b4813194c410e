#include "screens/treatment/Level_Screen_23.h"

#include "engine/action.h"
#include "framework/feedback.h"
#include "framework/hit.h"
#include "framework/layout.h"
#include "framework/pulse.h"
#include "framework/scene_flow.h"
#include "framework/screen.h"
#include "framework/targets.h"

namespace {

using L = Level_Screen_23;
using framework::kCentre;
using framework::kHidden;
using framework::kPulse;
using framework::kVisible;

// Where the tray tools live, tool k being step k's; a tool that is let go goes back there.
constexpr engine::Vec2 kTrayHome[] = {
    {84.49f, 134.62f},  {236.24f, 113.65f}, {391.99f, 107.66f},
    {542.74f, 107.66f}, {690.50f, 98.68f},
};

// Probes and the stud dots wait off screen until they are needed; probes and
// hit boxes sit under the background, so they are never seen.
constexpr float kOff = 2000;

// Where `marker_dot` stands while each of the four points is due. The marker
// of the last point stands a little right of its hit box.
constexpr engine::Vec2 kMarkerAt[L::kPoints] = {{40, 592}, {170, 635}, {551, 653}, {686, 609}};

// After the last cut the first stud dot comes on screen.
constexpr engine::Vec2 kStudDot3At{111, 612};

// The four cream spots, each with where the tube is held while it applies and
// how it is tipped there.
struct CreamSpot {
    engine::Vec2 apply_at;
    float tilt;
    void (L::*method)();
    void (L::*show)(float);
};
constexpr CreamSpot kCreams[L::kPoints] = {
    {{132.41f, 657.76f}, -90, &L::cream_1_method, &L::cream_1_show},
    {{241.23f, 676.73f}, -90, &L::cream_2_method, &L::cream_2_show},
    {{648.57f, 696.70f}, -90, &L::cream_3_method, &L::cream_3_show},
    // Over the last spot the tube leans the other way.
    {{622.61f, 637.79f}, 120, &L::cream_4_method, &L::cream_4_show},
};
constexpr float kCreamSeconds = 1.0f;

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_23::scene() {
    return framework::scene_of(new Level_Screen_23(), "Level_Screen_23");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_23", &Level_Screen_23::scene);
}

bool Level_Screen_23::init() {
    if (!Layer::init()) return false;
    design = framework::begin_level_screen(this);
    step = 1;
    held_tool = 0;

    const framework::LayoutRow layout[] = {
        {&background, "background", "heart_section_part_03_bg.png", 0, 0, 0, kCentre},
        {&heart, "heart", "heart_23_1.png", 387.99f, 500, 1, kPulse},
        {&heart_layer_4, "heart_layer_4", "heart_23_4.png", 0, 0, 1, kCentre},
        {&heart_layer_2, "heart_layer_2", "heart_23_2.png", 0, 0, 1, kCentre},
        {&heart_layer_3, "heart_layer_3", "heart_23_3.png", 0, 0, 1, kCentre},
        {&tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 1},
        {&tool_1, "tool_1", "tool_1_tool.png", kTrayHome[0].x, kTrayHome[0].y, 1, kPulse},
        {&scissors_tool, "scissors_tool", "scissor_tool.png", kTrayHome[1].x, kTrayHome[1].y, 1},
        // What the hand holds while cutting; the tray picture hides meanwhile.
        {&scissors_open, "scissors_open", "scissor_open.png", 384, 60, 1, kHidden},
        {&scissors_tip, "scissors_tip", "coin.png", kOff, kOff, -1, kVisible, 0.5f},
        {&tool_3, "tool_3", "tool_03.png", kTrayHome[2].x, kTrayHome[2].y, 1},
        {&tool_4, "tool_4", "tool_04.png", kTrayHome[3].x, kTrayHome[3].y, 1},
        {&cream_tube, "cream_tube", "cream_23.png", kTrayHome[4].x, kTrayHome[4].y, 1},
        {&cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, kVisible, 0.3f},
        {&tool_1_mark[0], "tool_1_mark_1", "1b.png", 0, 0, 1, kCentre | kHidden},
        {&tool_1_mark[1], "tool_1_mark_2", "1b-copy.png", 0, 0, 1, kCentre | kHidden},
        {&tool_1_mark[2], "tool_1_mark_3", "1c.png", 0, 0, 1, kCentre | kHidden},
        {&tool_1_mark[3], "tool_1_mark_4", "1c-copy.png", 0, 0, 1, kCentre | kHidden},
        {&cut[0], "cut_1", "cut_01.png", 0, 0, 1, kCentre | kHidden},
        {&cut[1], "cut_2", "cut_01_01.png", 0, 0, 1, kCentre | kHidden},
        {&cut[2], "cut_3", "cut_02.png", 0, 0, 1, kCentre | kHidden},
        {&cut[3], "cut_4", "cut_02_02.png", 0, 0, 1, kCentre | kHidden},
        {&stud_3, "stud_3", "tool_03_stud.png", 0, 0, 1, kCentre | kHidden},
        {&stud_4, "stud_4", "tool_04_stud.png", 0, 0, 1, kCentre | kHidden},
        // The cream spots are hidden until the cream goes on, but their boxes
        // are the targets of the cream tip all along.
        {&cream_spot[0], "cream_spot_1", "cream_part_001.png", 50.55f, 599.86f, 1, kHidden},
        {&cream_spot[1], "cream_spot_2", "cream_part_001.png", 161.37f, 632.80f, 1, kHidden},
        {&cream_spot[2], "cream_spot_3", "cream_part_23.png", 562.71f, 650.77f, 1, kHidden},
        {&cream_spot[3], "cream_spot_4", "cream_part_23.png", 663.54f, 616.83f, 1, kHidden},
        {&marker_dot, "marker_dot", "red-dot.png", 40, 592, 2, kPulse},
        {&stud_dot_3, "stud_dot_3", "red-dot.png", kOff, kOff, 2},
        {&stud_dot_4, "stud_dot_4", "red-dot.png", kOff, kOff, 2},
        {&tool_1_tip, "tool_1_tip", "red-dot.png", kOff, kOff, -1, kVisible, 0.4f},
        {&target_dot[0], "target_dot_1", "red-dot.png", 40, 592, -1, kVisible, 0.4f},
        {&target_dot[1], "target_dot_2", "red-dot.png", 170, 635, -1, kVisible, 0.4f},
        {&target_dot[2], "target_dot_3", "red-dot.png", 551, 653, -1, kVisible, 0.4f},
        {&target_dot[3], "target_dot_4", "red-dot.png", 672, 612, -1, kVisible, 0.4f},
    };
    framework::build_layout(*this, design, layout);

    framework::listen_for_touches(this);
    return true;
}

std::vector<framework::TrayStep> Level_Screen_23::steps() const {
    return {
        // The four points are touched by `tool_1` one drag each and then cut by the scissors.
        {tool_1, tool_1_tip, {target_dot.begin(), target_dot.end()}},
        {scissors_tool, scissors_tip, {target_dot.begin(), target_dot.end()}},
        // Tools 3 and 4 are carried themselves onto their stud dots.
        {tool_3, nullptr, {stud_dot_3}},
        {tool_4, nullptr, {stud_dot_4}},
        {cream_tube, cream_tip, {cream_spot.begin(), cream_spot.end()}},
    };
}

engine::OpenTask Level_Screen_23::open_task() const {
    return framework::tray_task(*this, steps(), step);
}

bool Level_Screen_23::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::pick_tray_tool(*this, steps(), step, touch_point, held_tool);
    return true;
}

void Level_Screen_23::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);

    if (held_tool == 1) {
        tool_1->set_position(touch_point);
        tool_1_tip->set_position(design.offset(touch_point, 10, 110));
        const int point =
            framework::due_target(framework::first_met(tool_1_tip, target_dot), tool_1_hits);
        if (point != 0) mark_point(point);
    }

    if (held_tool == 2) {
        scissors_tool->set_visible(false);
        scissors_open->set_visible(true);
        reorder_child(scissors_open, 10);
        scissors_open->set_position(design.offset(touch_point, -20, 0));
        scissors_tip->set_position(design.offset(touch_point, 40, 80));
        const int point =
            framework::due_target(framework::first_met(scissors_tip, target_dot), cut_hits);
        if (point != 0) cut_point(point);
    }

    if (held_tool == 3) {
        tool_3->set_position(touch_point);
        if (framework::meets(tool_3, stud_dot_3)) set_stud(3);
    }
    if (held_tool == 4) {
        tool_4->set_position(touch_point);
        if (framework::meets(tool_4, stud_dot_4)) set_stud(4);
    }

    if (held_tool == 5) {
        cream_tube->set_position(touch_point);
        reorder_child(cream_tube, 10);
        cream_tip->set_position(design.offset(touch_point, -40, 80));
        const int spot =
            framework::due_target(framework::first_met(cream_tip, cream_spot), cream_hits);
        if (spot != 0) apply_cream(spot);
    }
}

void Level_Screen_23::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    switch (held_tool) {
        case 1:
            go_home(1);
            design.park(tool_1_tip);
            break;
        case 2:
            scissors_tool->set_visible(true);
            scissors_open->set_visible(false);
            go_home(2);
            design.park(scissors_open);
            design.park(scissors_tip);
            break;
        case 3:
        case 4:
            go_home(held_tool);
            break;
        case 5:
            cream_tube->set_rotation(0);
            design.park(cream_tip);
            go_home(5);
            break;
        default:
            break;
    }
    held_tool = 0;
}

void Level_Screen_23::on_key_released(int key) {
    if (key == engine::kKeyBack) framework::go_back(this);
}

void Level_Screen_23::visit_ints(const IntVisitor& visit) const {
    framework::visit_int_fields(visit, {{"step", &step},
                                        {"held_tool", &held_tool},
                                        {"tool_1_hits", &tool_1_hits},
                                        {"cut_hits", &cut_hits},
                                        {"cream_hits", &cream_hits}});
}

void Level_Screen_23::go_home(int tool) {
    steps()[tool - 1].tool->set_position(design.at(kTrayHome[tool - 1].x, kTrayHome[tool - 1].y));
}

void Level_Screen_23::mark_point(int point) {
    const bool last = point == kPoints;
    framework::play_sound("MakeUp_Items.mp3");
    if (last) ParticalCleanStars();
    design.park(tool_1_tip);
    go_home(1);
    // The marker moves on to the next point; after the last one it goes back
    // to point 1, where the first cut is due.
    const engine::Vec2 next = kMarkerAt[point % kPoints];
    marker_dot->set_position(design.at(next.x, next.y));
    tool_1_mark[point - 1]->set_visible(true);
    // One touch a drag: the tool is back in the tray and is picked again.
    held_tool = 0;
    if (last) {
        framework::start_hint_pulse(design, scissors_tool);
        tool_1_hits = 0;
        step = 2;
    } else {
        tool_1_hits = point;
    }
}

void Level_Screen_23::cut_point(int point) {
    const bool last = point == kPoints;
    framework::play_sound("Twizzer.mp3");
    if (last) ParticalCleanStars();
    // The second and the fourth cut each open a layer of the heart.
    if (point == 2) heart_layer_4->set_image("heart_23_6.png");
    if (point == 4) heart_layer_3->set_image("heart_23_5.png");
    // The blades snap shut for a moment; a second cut within that moment does
    // not keep them shut longer.
    scissors_open->set_image("scissor_close.png");
    schedule_once(&L::scissor_method, 0.2f);
    if (!last) {
        marker_dot->set_position(design.at(kMarkerAt[point].x, kMarkerAt[point].y));
        cut[point - 1]->set_visible(true);
        cut_hits = point;
        return;
    }
    design.park(marker_dot);
    stud_dot_3->set_position(design.at(kStudDot3At.x, kStudDot3At.y));
    cut[point - 1]->set_visible(true);
    framework::start_hint_pulse(design, tool_3);
    // The scissors stay in the hand and the count starts over: going on over
    // the points cuts them all again until the finger is lifted.
    cut_hits = 0;
    step = 3;
}

void Level_Screen_23::set_stud(int tool) {
    framework::play_sound("MakeUp_Items.mp3");
    ParticalCleanStars();
    (tool == 3 ? stud_3 : stud_4)->set_visible(true);
    go_home(tool);
    held_tool = 0;
    if (tool == 3) {
        design.park(stud_dot_3);
        stud_dot_4->set_position(design.at(620, 630));
        framework::start_hint_pulse(design, tool_4);
    } else {
        design.park(stud_dot_4);
        // The marker comes back to point 1 for the cream.
        marker_dot->set_position(design.at(kMarkerAt[0].x, kMarkerAt[0].y));
        framework::start_hint_pulse(design, cream_tube);
    }
    step = tool + 1;
}

void Level_Screen_23::apply_cream(int spot) {
    const CreamSpot& cream = kCreams[spot - 1];
    const bool last = spot == kPoints;
    framework::play_sound("Pimple Burst.mp3");
    cream_tube->set_position(design.at(cream.apply_at.x, cream.apply_at.y));
    (this->*cream.method)();
    if (!last) {
        // Each cream spot lies by one of the four points.
        marker_dot->set_position(design.at(kMarkerAt[spot].x, kMarkerAt[spot].y));
        cream_hits = spot;
        return;
    }
    // The count stays at 3: input is paused for good from here.
    design.park(marker_dot);
    ParticalCleanStars();
    framework::pause_input(this);
    schedule_once(&L::next_screen, 2.0f);
}

void Level_Screen_23::cream_1_method() {
    start_cream(1);
}
void Level_Screen_23::cream_2_method() {
    start_cream(2);
}
void Level_Screen_23::cream_3_method() {
    start_cream(3);
}
void Level_Screen_23::cream_4_method() {
    start_cream(4);
}

void Level_Screen_23::start_cream(int spot) {
    const CreamSpot& cream = kCreams[spot - 1];
    // Nothing may move the tube while the cream goes on.
    framework::pause_input(this);
    cream_tube->set_rotation(cream.tilt);
    cream_tube->run_action(engine::rotate_by(0.5, 10));
    schedule_once(cream.show, kCreamSeconds);
}

void Level_Screen_23::scissor_method(float) {
    scissors_open->set_image("scissor_open.png");
}

void Level_Screen_23::cream_1_show(float) {
    show_cream(1);
}
void Level_Screen_23::cream_2_show(float) {
    show_cream(2);
}
void Level_Screen_23::cream_3_show(float) {
    show_cream(3);
}

void Level_Screen_23::show_cream(int spot) {
    framework::resume_input(this);
    cream_tube->set_rotation(0);
    cream_spot[spot - 1]->set_visible(true);
    // The tube is still held; it waits at the spot until the next move brings
    // it back under the finger.
}

void Level_Screen_23::cream_4_show(float) {
    ParticalCleanStars();
    design.park(cream_tip);
    go_home(5);
    held_tool = 0;
    cream_tube->set_rotation(0);
    cream_spot[3]->set_visible(true);
}

void Level_Screen_23::next_screen(float) {
    framework::go_forward(this);
}

void Level_Screen_23::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, design.width_ratio, design.height_ratio);
}
