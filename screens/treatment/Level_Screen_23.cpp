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

// Where the tray tools live; a tool that is let go goes back there.
constexpr engine::Vec2 kTool1Home{84.49f, 134.62f};
constexpr engine::Vec2 kScissorsHome{236.24f, 113.65f};
constexpr engine::Vec2 kTool3Home{391.99f, 107.66f};
constexpr engine::Vec2 kTool4Home{542.74f, 107.66f};
constexpr engine::Vec2 kCreamTubeHome{690.50f, 98.68f};

// Probes and the stud dots wait off screen until they are needed; probes and
// hit boxes sit under the background, so they are never seen.
constexpr float kOff = 2000;

const framework::SpriteRow<L> kLayout[] = {
    {&L::background, "background", "heart_section_part_03_bg.png", 0, 0, 0, kCentre},
    {&L::heart, "heart", "heart_23_1.png", 387.99f, 500, 1, kPulse},
    {&L::heart_layer_4, "heart_layer_4", "heart_23_4.png", 0, 0, 1, kCentre},
    {&L::heart_layer_2, "heart_layer_2", "heart_23_2.png", 0, 0, 1, kCentre},
    {&L::heart_layer_3, "heart_layer_3", "heart_23_3.png", 0, 0, 1, kCentre},
    {&L::tool_tray, "tool_tray", "tool_pnl.png", 384, 90, 1},
    {&L::tool_1, "tool_1", "tool_1_tool.png", kTool1Home.x, kTool1Home.y, 1, kPulse},
    {&L::scissors_tool, "scissors_tool", "scissor_tool.png", kScissorsHome.x, kScissorsHome.y, 1},
    // What the hand holds while cutting; the tray picture hides meanwhile.
    {&L::scissors_open, "scissors_open", "scissor_open.png", 384, 60, 1, kHidden},
    {&L::scissors_tip, "scissors_tip", "coin.png", kOff, kOff, -1, 0, 0.5f},
    {&L::tool_3, "tool_3", "tool_03.png", kTool3Home.x, kTool3Home.y, 1},
    {&L::tool_4, "tool_4", "tool_04.png", kTool4Home.x, kTool4Home.y, 1},
    {&L::cream_tube, "cream_tube", "cream_23.png", kCreamTubeHome.x, kCreamTubeHome.y, 1},
    {&L::cream_tip, "cream_tip", "coin.png", kOff, kOff, -1, 0, 0.3f},
    {&L::tool_1_mark_1, "tool_1_mark_1", "1b.png", 0, 0, 1, kCentre | kHidden},
    {&L::tool_1_mark_2, "tool_1_mark_2", "1b-copy.png", 0, 0, 1, kCentre | kHidden},
    {&L::tool_1_mark_3, "tool_1_mark_3", "1c.png", 0, 0, 1, kCentre | kHidden},
    {&L::tool_1_mark_4, "tool_1_mark_4", "1c-copy.png", 0, 0, 1, kCentre | kHidden},
    {&L::cut_1, "cut_1", "cut_01.png", 0, 0, 1, kCentre | kHidden},
    {&L::cut_2, "cut_2", "cut_01_01.png", 0, 0, 1, kCentre | kHidden},
    {&L::cut_3, "cut_3", "cut_02.png", 0, 0, 1, kCentre | kHidden},
    {&L::cut_4, "cut_4", "cut_02_02.png", 0, 0, 1, kCentre | kHidden},
    {&L::stud_3, "stud_3", "tool_03_stud.png", 0, 0, 1, kCentre | kHidden},
    {&L::stud_4, "stud_4", "tool_04_stud.png", 0, 0, 1, kCentre | kHidden},
    // The cream spots are hidden until the cream goes on, but their boxes are
    // the targets of the cream tip all along.
    {&L::cream_spot_1, "cream_spot_1", "cream_part_001.png", 50.55f, 599.86f, 1, kHidden},
    {&L::cream_spot_2, "cream_spot_2", "cream_part_001.png", 161.37f, 632.80f, 1, kHidden},
    {&L::cream_spot_3, "cream_spot_3", "cream_part_23.png", 562.71f, 650.77f, 1, kHidden},
    {&L::cream_spot_4, "cream_spot_4", "cream_part_23.png", 663.54f, 616.83f, 1, kHidden},
    {&L::marker_dot, "marker_dot", "red-dot.png", 40, 592, 2, kPulse},
    {&L::stud_dot_3, "stud_dot_3", "red-dot.png", kOff, kOff, 2},
    {&L::stud_dot_4, "stud_dot_4", "red-dot.png", kOff, kOff, 2},
    {&L::tool_1_tip, "tool_1_tip", "red-dot.png", kOff, kOff, -1, 0, 0.4f},
    {&L::target_dot_1, "target_dot_1", "red-dot.png", 40, 592, -1, 0, 0.4f},
    {&L::target_dot_2, "target_dot_2", "red-dot.png", 170, 635, -1, 0, 0.4f},
    {&L::target_dot_3, "target_dot_3", "red-dot.png", 551, 653, -1, 0, 0.4f},
    {&L::target_dot_4, "target_dot_4", "red-dot.png", 672, 612, -1, 0, 0.4f},
};

// The tray tools by step: tool k is picked in step k and is `held_tool` k.
struct TrayTool {
    engine::Sprite* L::*tool;
    engine::Vec2 home;
};
constexpr TrayTool kTray[] = {
    {&L::tool_1, kTool1Home}, {&L::scissors_tool, kScissorsHome}, {&L::tool_3, kTool3Home},
    {&L::tool_4, kTool4Home}, {&L::cream_tube, kCreamTubeHome},
};

// The four points, touched by `tool_1` one drag each and then cut by the scissors.
struct Point {
    engine::Sprite* L::*target_dot;
    engine::Vec2 marker;       // where `marker_dot` stands while the point is due
    engine::Sprite* L::*mark;  // shows once `tool_1` has touched the point
};
constexpr Point kPoints[] = {
    {&L::target_dot_1, {40, 592}, &L::tool_1_mark_1},
    {&L::target_dot_2, {170, 635}, &L::tool_1_mark_2},
    {&L::target_dot_3, {551, 653}, &L::tool_1_mark_3},
    // The marker of the last point stands a little right of its hit box.
    {&L::target_dot_4, {686, 609}, &L::tool_1_mark_4},
};

// The cut at each point; the second and the fourth open a layer of the heart.
struct Cut {
    engine::Sprite* L::*cut;
    engine::Sprite* L::*opened_layer;
    const char* opened_image;
};
constexpr Cut kCuts[] = {
    {&L::cut_1, nullptr, nullptr},
    {&L::cut_2, &L::heart_layer_4, "heart_23_6.png"},
    {&L::cut_3, nullptr, nullptr},
    {&L::cut_4, &L::heart_layer_3, "heart_23_5.png"},
};
constexpr int kPointCount = 4;

// After the last cut the first stud dot comes on screen.
constexpr engine::Vec2 kStudDot3At{111, 612};

// Tools 3 and 4: each is set on its stud dot, which then hands over to the next task.
struct Stud {
    engine::Sprite* L::*dot;
    engine::Sprite* L::*stud;
    engine::Sprite* L::*next_dot;
    engine::Vec2 next_dot_at;
    engine::Sprite* L::*next_tool;
};
constexpr Stud kStuds[] = {
    {&L::stud_dot_3, &L::stud_3, &L::stud_dot_4, {620, 630}, &L::tool_4},
    // The marker comes back to point 1 for the cream.
    {&L::stud_dot_4, &L::stud_4, &L::marker_dot, {40, 592}, &L::cream_tube},
};
constexpr int kFirstStudTool = 3;

// The four cream spots, each with where the tube is held while it applies and
// how it is tipped there.
struct CreamSpot {
    engine::Sprite* L::*spot;
    engine::Vec2 apply_at;
    float tilt;
    void (L::*method)();
    void (L::*show)(float);
};
constexpr CreamSpot kCreams[] = {
    {&L::cream_spot_1, {132.41f, 657.76f}, -90, &L::cream_1_method, &L::cream_1_show},
    {&L::cream_spot_2, {241.23f, 676.73f}, -90, &L::cream_2_method, &L::cream_2_show},
    {&L::cream_spot_3, {648.57f, 696.70f}, -90, &L::cream_3_method, &L::cream_3_show},
    // Over the last spot the tube leans the other way.
    {&L::cream_spot_4, {622.61f, 637.79f}, 120, &L::cream_4_method, &L::cream_4_show},
};
constexpr float kCreamSeconds = 1.0f;

// A design point on the screen.
engine::Vec2 place(const L& s, engine::Vec2 design) {
    return framework::at(s, design.x, design.y);
}

}  // namespace

engine::RefPtr<engine::Scene> Level_Screen_23::scene() {
    return framework::scene_of<Level_Screen_23>("Level_Screen_23");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_23", &Level_Screen_23::scene);
}

bool Level_Screen_23::init() {
    if (!Layer::init()) return false;
    framework::begin_level_screen(*this);

    framework::build_layout(*this, kLayout);

    framework::listen_for_touches(this);
    return true;
}

bool Level_Screen_23::on_touch_began(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    for (int k = 1; k <= 5; ++k) {
        engine::Sprite* tool = this->*kTray[k - 1].tool;
        if (step != k || !framework::contains(tool, touch_point)) continue;
        sound_method();
        // The pulse stops at whatever size it had reached.
        tool->stop_all_actions();
        reorder_child(tool, 10);
        held_tool = k;
    }
    return true;
}

void Level_Screen_23::on_touch_moved(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);

    if (held_tool == 1) {
        tool_1->set_position(touch_point);
        tool_1_tip->set_position(framework::offset_from_touch(*this, 10, 110));
        const int point = framework::due_target(
            framework::first_met(*this, tool_1_tip, kPoints, &Point::target_dot), tool_1_hits);
        if (point != 0) mark_point(point);
    }

    if (held_tool == 2) {
        scissors_tool->set_visible(false);
        scissors_open->set_visible(true);
        reorder_child(scissors_open, 10);
        scissors_open->set_position(framework::offset_from_touch(*this, -20, 0));
        scissors_tip->set_position(framework::offset_from_touch(*this, 40, 80));
        const int point = framework::due_target(
            framework::first_met(*this, scissors_tip, kPoints, &Point::target_dot), cut_hits);
        if (point != 0) cut_point(point);
    }

    for (int k = kFirstStudTool; k < kFirstStudTool + 2; ++k) {
        if (held_tool != k) continue;
        engine::Sprite* tool = this->*kTray[k - 1].tool;
        tool->set_position(touch_point);
        if (framework::meets(tool, this->*kStuds[k - kFirstStudTool].dot)) set_stud(k);
    }

    if (held_tool == 5) {
        cream_tube->set_position(touch_point);
        reorder_child(cream_tube, 10);
        cream_tip->set_position(framework::offset_from_touch(*this, -40, 80));
        const int spot = framework::due_target(
            framework::first_met(*this, cream_tip, kCreams, &CreamSpot::spot), cream_hits);
        if (spot != 0) apply_cream(spot);
    }
}

void Level_Screen_23::on_touch_ended(const engine::Touch& touch) {
    touch_point = framework::touch_location(this, touch);
    framework::log_touch_up(touch_point);
    switch (held_tool) {
        case 1:
            go_home(1);
            framework::park(*this, tool_1_tip);
            break;
        case 2:
            scissors_tool->set_visible(true);
            scissors_open->set_visible(false);
            go_home(2);
            framework::park(*this, scissors_open);
            framework::park(*this, scissors_tip);
            break;
        case 3:
        case 4:
            go_home(held_tool);
            break;
        case 5:
            cream_tube->set_rotation(0);
            framework::park(*this, cream_tip);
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
    framework::visit_int_members(*this, visit,
                                 {{"step", &L::step},
                                  {"held_tool", &L::held_tool},
                                  {"tool_1_hits", &L::tool_1_hits},
                                  {"cut_hits", &L::cut_hits},
                                  {"cream_hits", &L::cream_hits}});
}

void Level_Screen_23::go_home(int tool) {
    (this->*kTray[tool - 1].tool)->set_position(place(*this, kTray[tool - 1].home));
}

void Level_Screen_23::mark_point(int point) {
    const bool last = point == kPointCount;
    framework::play_sound("MakeUp_Items.mp3");
    if (last) ParticalCleanStars();
    framework::park(*this, tool_1_tip);
    go_home(1);
    // The marker moves on to the next point; after the last one it goes back
    // to point 1, where the first cut is due.
    marker_dot->set_position(place(*this, kPoints[point % kPointCount].marker));
    (this->*kPoints[point - 1].mark)->set_visible(true);
    // One touch a drag: the tool is back in the tray and is picked again.
    held_tool = 0;
    if (last) {
        framework::start_hint_pulse(*this, scissors_tool);
        tool_1_hits = 0;
        step = 2;
    } else {
        tool_1_hits = point;
    }
}

void Level_Screen_23::cut_point(int point) {
    const Cut& cut = kCuts[point - 1];
    const bool last = point == kPointCount;
    framework::play_sound("Twizzer.mp3");
    if (last) ParticalCleanStars();
    if (cut.opened_layer) (this->*cut.opened_layer)->set_image(cut.opened_image);
    // The blades snap shut for a moment; a second cut within that moment does
    // not keep them shut longer.
    scissors_open->set_image("scissor_close.png");
    schedule_once(&L::scissor_method, 0.2f);
    if (!last) {
        marker_dot->set_position(place(*this, kPoints[point].marker));
        (this->*cut.cut)->set_visible(true);
        cut_hits = point;
        return;
    }
    framework::park(*this, marker_dot);
    stud_dot_3->set_position(place(*this, kStudDot3At));
    (this->*cut.cut)->set_visible(true);
    framework::start_hint_pulse(*this, tool_3);
    // The scissors stay in the hand and the count starts over: going on over
    // the points cuts them all again until the finger is lifted.
    cut_hits = 0;
    step = 3;
}

void Level_Screen_23::set_stud(int tool) {
    const Stud& stud = kStuds[tool - kFirstStudTool];
    framework::play_sound("MakeUp_Items.mp3");
    ParticalCleanStars();
    (this->*stud.stud)->set_visible(true);
    go_home(tool);
    held_tool = 0;
    framework::park(*this, this->*stud.dot);
    (this->*stud.next_dot)->set_position(place(*this, stud.next_dot_at));
    framework::start_hint_pulse(*this, this->*stud.next_tool);
    step = tool + 1;
}

void Level_Screen_23::apply_cream(int spot) {
    const CreamSpot& cream = kCreams[spot - 1];
    const bool last = spot == kPointCount;
    framework::play_sound("Pimple Burst.mp3");
    cream_tube->set_position(place(*this, cream.apply_at));
    (this->*cream.method)();
    if (!last) {
        // Each cream spot lies by one of the four points.
        marker_dot->set_position(place(*this, kPoints[spot].marker));
        cream_hits = spot;
        return;
    }
    // The count stays at 3: input is paused for good from here.
    framework::park(*this, marker_dot);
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
    (this->*kCreams[spot - 1].spot)->set_visible(true);
    // The tube is still held; it waits at the spot until the next move brings
    // it back under the finger.
}

void Level_Screen_23::cream_4_show(float) {
    ParticalCleanStars();
    framework::park(*this, cream_tip);
    go_home(5);
    held_tool = 0;
    cream_tube->set_rotation(0);
    cream_spot_4->set_visible(true);
}

void Level_Screen_23::next_screen(float) {
    framework::go_forward(this);
}

void Level_Screen_23::sound_method() {
    framework::button_sound();
}

void Level_Screen_23::ParticalCleanStars() {
    clean_stars = framework::completion_stars(this, width_ratio, height_ratio);
}
