// The image sizes keep every screen playable: where a screen tests two boxes in order (a
// tool before a button, the first of several targets that meets a probe), the sizes of
// manifest.tsv let each of them be reached; and everything a child touches, drags or aims
// is big enough for a small finger on a phone and a tablet. Positions and offsets are the
// screens' design units at ratio 1; on a narrower screen x positions, offsets and widths
// all scale alike, so the same relations hold there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "asset_lists.h"

namespace asset_test {
namespace {

struct Point {
    double x, y;
};

// An axis-aligned box; hit tests count its edges.
struct Box {
    double x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool contains(Point p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
};

Size size_of(const std::string& image) {
    const auto& sizes = manifest_sizes();
    const auto it = sizes.find(image);
    EXPECT_NE(it, sizes.end()) << image << " is not in the manifest";
    return it == sizes.end() ? Size{} : it->second;
}

// The box of `image` centred on `at`, scaled by `scale` x ratios.
Box box(const std::string& image, Point at, double scale = 1) {
    const Size s = size_of(image);
    const double hw = s.w * scale / 2, hh = s.h * scale / 2;
    return {at.x - hw, at.y - hh, at.x + hw, at.y + hh};
}

// A list tested in order where only the first target that meets the probe counts: with the
// probe centred on any one target, it must meet no other, so each can be hit on its own.
void expect_each_reachable_alone(const std::string& what, const std::vector<Box>& targets,
                                 const std::string& probe, double probe_scale) {
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const Point centre{(targets[k].x0 + targets[k].x1) / 2,
                           (targets[k].y0 + targets[k].y1) / 2};
        const Box p = box(probe, centre, probe_scale);
        for (std::size_t j = 0; j < targets.size(); ++j) {
            if (j == k) continue;
            EXPECT_FALSE(p.meets(targets[j]))
                << what << ": the probe on target " << k + 1 << " also meets target " << j + 1;
        }
    }
}

std::vector<Box> boxes(const std::string& image, const std::vector<Point>& at, double scale = 1) {
    std::vector<Box> out;
    for (Point p : at) out.push_back(box(image, p, scale));
    return out;
}

TEST(Playability, SnappedSyringeLeavesItsButtonPressable) {
    // step 4: the syringe's box is tested before injection_button's.
    const Box syringe = box("injection_tool.png", {537.75, 334.29});
    const Box button = box("red-dot.png", {540, 260});
    EXPECT_FALSE(syringe.meets(button)) << "part of the button would pick the syringe up instead";
    const Box pressed = box("injection_02.png", {537.75, 334.29});
    EXPECT_FALSE(pressed.meets(button));
    // Picked up at the top of its hint pulse, it snaps there at 1.1.
    EXPECT_FALSE(box("injection_tool.png", {537.75, 334.29}, 1.1).meets(button));
}

TEST(Playability, BloodPressureToolNeverCoversItsButton) {
    // 4.2, step 1: bp_tool is tested before bp_button at (660.55, 223.47). The
    // hidden tool is at home, or where the finger dropped it: at most its reach from the
    // target zone, towards the button at worst.
    const Box button = box("red-dot.png", {660.55, 223.47});
    EXPECT_FALSE(box("Blood-_presure_tool.png", {114.44, 75.72}).meets(button));
    const Size tool = size_of("Blood-_presure_tool.png");
    const Size zone = size_of("pimple_dott.png");
    const Point worst{539.74 + (tool.w + zone.w) / 2.0, 423.15 - (tool.h + zone.h) / 2.0};
    EXPECT_FALSE(box("Blood-_presure_tool.png", worst).meets(button));
}

TEST(Playability, PatientButtonsNeverOverlap) {
    // the first button that contains the touch wins; they pulse up to 1.1 x.
    const std::vector<std::pair<std::string, Point>> buttons = {{"l1.png", {179.34, 616.83}},
                                                                {"l2.png", {583.67, 616.83}},
                                                                {"l3.png", {179.34, 223.47}},
                                                                {"l4.png", {583.67, 223.47}}};
    const Box back = box("levelscreen_back_button.png", {77.50, 874.40}, 1.2);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Box a = box(buttons[i].first, buttons[i].second, 1.1);
        EXPECT_FALSE(a.meets(back)) << buttons[i].first << " and the back button";
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(a.meets(box(buttons[j].first, buttons[j].second, 1.1)))
                << buttons[i].first << " and " << buttons[j].first;
        }
    }
}

TEST(Playability, HeartScreenBackButtonIsClearOfTheTools) {
    // the back button is tested on every touch down before the tools.
    const Box back = box("levelscreen_back_button.png", {77.50, 874.40}, 1.2);
    EXPECT_FALSE(back.meets(box("spirit_tool.png", {110.45, 75.72}, 1.1)));
    EXPECT_FALSE(back.meets(box("L1_02_cutter_tool.png", {302.13, 72.72}, 1.1)));
}

TEST(Playability, HeartTargetDotsCanBeHitOneByOne) {
    // blocks 1 and 2: the four dots are tested in order, first meeting counts.
    const std::vector<Box> dots =
        boxes("red-dot.png", {{40, 592}, {170, 635}, {551, 653}, {672, 612}}, 0.4);
    expect_each_reachable_alone("tool_1_tip", dots, "red-dot.png", 0.4);
    expect_each_reachable_alone("scissors_tip", dots, "coin.png", 0.5);
}

TEST(Playability, HeartCreamSpotsCanBeHitOneByOne) {
    // block 5: cream_tip (coin at 0.3) against the spots in order.
    std::vector<Box> spots = boxes("cream_part_001.png", {{50.55, 599.86}, {161.37, 632.80}});
    for (const Box& b : boxes("cream_part_23.png", {{562.71, 650.77}, {663.54, 616.83}}))
        spots.push_back(b);
    expect_each_reachable_alone("cream_tip", spots, "coin.png", 0.3);
}

TEST(Playability, EarTargetsCanBeHitOneByOne) {
    // dirt, pimples and cuts are first-meeting lists.
    expect_each_reachable_alone("tool_2_tip on the dirt",
                                {box("l4_tool2_dirty_1.png", {291.15, 806.52}),
                                 box("l4_tool2_dirty_2.png", {423.93, 619.82}),
                                 box("l4_tool2_dirty_3.png", {287.16, 681.72}),
                                 box("l4_tool2_dirty_4.png", {143.39, 720.66}),
                                 box("l4_tool2_dirty_5.png", {155.38, 850.44})},
                                "bump.png", 1);
    expect_each_reachable_alone("laser_tip on the pimples",
                                boxes("EarView_pimple-copy-3.png", {{413.95, 784.55},
                                                                    {414.95, 495.03},
                                                                    {132.41, 931.31},
                                                                    {87.49, 407.17},
                                                                    {366.03, 959.27},
                                                                    {309.12, 299.35}}),
                                "coin.png", 0.1);
    expect_each_reachable_alone("cream_tip on the cuts",
                                boxes("lower-cut.png", {{428.93, 355.26},
                                                        {151.38, 293.36},
                                                        {55.54, 829.48},
                                                        {359.04, 863.42},
                                                        {527.76, 778.56},
                                                        {41.56, 513.00},
                                                        {384.00, 571.90}}),
                                "coin.png", 0.1);
}

TEST(Playability, LungBumpsAreCreamedOneAtATime) {
    // a cream tip meeting two bumps would cream both in one go.
    expect_each_reachable_alone("cream_tip on the bumps",
                                boxes("bump-back.png", {{267, 886},
                                                        {176, 791},
                                                        {264, 730},
                                                        {129, 672},
                                                        {183, 524},
                                                        {299, 593},
                                                        {283, 374},
                                                        {110, 408},
                                                        {222, 237},
                                                        {82, 247}}),
                                "coin.png", 0.1);
}

TEST(Playability, EachStitchNeedsTheNeedleMovedOn) {
    // the needle resting on stitch point k must not already meet point k + 1.
    const std::vector<double> ys = {719.658936, 622.817993, 488.039368, 377.221375};
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const Box needle = box("soi_desk_04.png", {386.99469, ys[k]});
        EXPECT_FALSE(needle.meets(box("pimple_dott_2.png", {386.99469, ys[k + 1]})))
            << "stitch " << k + 1;
    }
}

TEST(Playability, HeldPicturesSitWhereTheirPartsSay) {
    // the monitor starts wholly below the screen at y -140.
    EXPECT_LE(size_of("ecg.png").h / 2.0, 140);
    // the drip hangs 230 below the finger; its top end stays below the finger.
    EXPECT_LE(size_of("blood_pipe.png").h / 2.0, 230);
    // the bandage strip unrolls from 800.55 down to where the roll stops (340.28).
    EXPECT_NEAR(size_of("bandage_part.png").h, 800.545349 - 340.281281, 2);
}

TEST(Playability, ScreenCentredPicturesAreFullScreen) {
    for (const char* name :
         {"heart_23_2.png", "heart_23_3.png", "heart_23_4.png", "heart_23_5.png", "heart_23_6.png",
          "1b.png", "1b-copy.png", "1c.png", "1c-copy.png", "cut_01.png", "cut_01_01.png",
          "cut_02.png", "cut_02_02.png", "tool_03_stud.png", "tool_04_stud.png", "lung-ok.png",
          "Layer-4.png"}) {
        EXPECT_EQ(size_of(name).w, 768) << name;
        EXPECT_EQ(size_of(name).h, 1024) << name;
    }
}


// --- Sizes for small fingers --------------------------------------------------------
//
// A box in millimetres on a device: its design units times the screen's width ratio in x,
// times the size of a design unit on the glass. Boxes are taken at the resting scale, not
// at the top of a hint pulse.

struct Device {
    const char* name;
    double width_ratio;   // design width / 768
    double mm_per_unit;   // one design unit on the glass (y is always 1024 units high)
};

double mm_per_unit(double inches, int px_w, int px_h) {
    const double pitch = inches * 25.4 / std::hypot(px_w, px_h);  // mm a pixel
    return pitch * px_h / 1024.0;
}

const Device kPhone{"6.1-inch phone", 576.0 / 768, mm_per_unit(6.1, 1080, 1920)};
const Device kTablet{"10-inch tablet", 1.0, mm_per_unit(10, 1536, 2048)};
const Device kDevices[] = {kPhone, kTablet};

constexpr double kTapMm = 9;   // a tap target or a tray tool, each way
constexpr double kDragMm = 7;  // a probe's or a tool's box plus its target's, each way

struct Mm {
    double w, h;
};

Mm in_mm(const Device& d, double w_units, double h_units) {
    return {w_units * d.width_ratio * d.mm_per_unit, h_units * d.mm_per_unit};
}

TEST(TouchSizes, DevicesHaveTheirKnownPitch) {
    // 0.132 mm a design unit on the phone, 0.198 on the tablet.
    EXPECT_NEAR(kPhone.mm_per_unit, 0.132, 0.001);
    EXPECT_NEAR(kTablet.mm_per_unit, 0.198, 0.001);
}

// Everything a child taps: buttons, and the tools picked up from a tray, where they rest.
// The part of a box beyond the screen's edge cannot be touched, so it does not count.
struct Tap {
    const char* what;
    const char* image;
    Point at;
    double scale;
};

const Tap kTaps[] = {
    {"title: play_button", "mainscreen_play.png", {550.33, 325.39}, 1},
    {"patient select: back_button", "levelscreen_back_button.png", {77.50, 874.40}, 1},
    {"patient select: patient_button_1", "l1.png", {179.34, 616.83}, 1},
    {"patient select: patient_button_2", "l2.png", {583.67, 616.83}, 1},
    {"patient select: patient_button_3", "l3.png", {179.34, 223.47}, 1},
    {"patient select: patient_button_4", "l4.png", {583.67, 223.47}, 1},
    {"examination: bp_tool", "Blood-_presure_tool.png", {114.44, 75.72}, 1},
    {"examination: bp_button", "red-dot.png", {660.55, 223.47}, 1},
    {"examination: thermometer_tool", "thermometer.png", {260.20, 75.72}, 1},
    {"examination: stethoscope_tool", "stethoscope_tool.png", {260.20, 75.72}, 1},
    {"examination: heart_panel_tool", "Heart_View_Panel_02.png", {419.94, 73.72}, 1},
    {"examination: blood_pipe_tool", "bood_pipe_tool.png", {552.72, 74.72}, 1},
    {"examination: injection_tool", "injection_tool.png", {560.71, 80.71}, 1},
    {"examination: injection_button", "red-dot.png", {540, 260}, 1},
    {"examination: torch_tool", "tourch_tool.png", {260.20, 75.72}, 1},
    {"examination: ear_drop_tool", "ear_drop_tool.png", {419.94, 73.72}, 1},
    {"examination: oxygen_tool", "oxyzen_mouth_tool.png", {671.53, 65.73}, 1},
    {"examination: light_tool", "Heart_View_Light1.png", {758.38, 933.31}, 1},
    {"incision: back_button", "levelscreen_back_button.png", {77.50, 874.40}, 1},
    {"incision: spirit_tool", "spirit_tool.png", {110.45, 75.72}, 1},
    {"incision: cutter_tool", "L1_02_cutter_tool.png", {302.13, 72.72}, 1},
    {"incision: scissors_tool_1", "L1_02_scissors_03_desk.png", {483.34, 77.71}, 1},
    {"incision: scissors_tool_2", "L1_02_scissors_04_desk.png", {657.05, 77.71}, 1},
    {"patient 1 treatment: endoscope_tool", "Endoscopy_tool.png", {110, 65}, 1},
    {"patient 1 treatment: tool_02_tray", "tool_02_tool.png", {384, 60}, 1},
    {"patient 1 treatment: coin_tool", "3333.png", {650, 75}, 1},
    {"patient 2 treatment: tool_1", "tool_1_tool.png", {84.49, 134.62}, 1},
    {"patient 2 treatment: scissors_tool", "scissor_tool.png", {236.24, 113.65}, 1},
    {"patient 2 treatment: tool_3", "tool_03.png", {391.99, 107.66}, 1},
    {"patient 2 treatment: tool_4", "tool_04.png", {542.74, 107.66}, 1},
    {"patient 2 treatment: cream_tube", "cream_23.png", {690.50, 98.68}, 1},
    {"patient 3 treatment: endoscope_tool", "Endoscopy_tool.png", {110, 65}, 1},
    {"patient 3 treatment: laser_tool", "lazer_tool.png", {368, 70}, 1},
    {"patient 3 treatment: cream_tube", "cream.png", {650, 85}, 1},
    {"patient 4 treatment: water_tool", "l4_tool_01.png", {110, 65}, 1},
    {"patient 4 treatment: tool_2", "l4_tool_2.png", {243.23, 39.78}, 1},
    {"patient 4 treatment: laser_tool", "l4_tool_03.png", {368, 70}, 1},
    {"patient 4 treatment: tweezer_tool", "tweezer_tool.png", {509.79, 80.71}, 1},
    {"patient 4 treatment: cream_tube", "cream.png", {650, 85}, 1},
    {"closing: needle_tool", "soi_desk_04.png", {184, 70}, 1},
    {"closing: bandage_roll", "bendage.png", {584, 70}, 1},
};

// Everything a child drags onto a target: the probe (or the held tool itself) and the
// target it must meet. Their hit window is the two boxes' sides added up.
struct Drag {
    const char* what;
    const char* probe;  // empty: a point (a particle effect)
    double probe_scale;
    const char* target;
    double target_scale;
};

const Drag kDrags[] = {
    {"examination: bp_tool on target_zone_1", "Blood-_presure_tool.png", 1, "pimple_dott.png", 1},
    {"examination: thermometer_tool on its zone", "thermometer.png", 1, "pimple_dott.png", 1},
    {"examination: stethoscope_probe on stethoscope_target", "pimple_dott_2.png", 1,
     "red-dot.png", 0.7},
    {"examination: ecg_probe on target_zone_3", "red-dot.png", 0.7, "pimple_dott.png", 1},
    {"examination: blood_pipe on target_zone_4", "blood_pipe.png", 1, "pimple_dott.png", 1},
    {"examination: injection_tool on target_zone_4", "injection_tool.png", 1, "pimple_dott.png",
     1},
    {"examination: oxygen_tool on target_zone_5", "oxyzen_mouth_tool.png", 1, "pimple_dott.png",
     1},
    {"examination: light_tool on target_zone_6", "Heart_View_Light1.png", 1, "pimple_dott.png", 1},
    {"examination: torch_probe on torch_target", "pimple_dott_2.png", 1, "red-dot.png", 0.7},
    {"examination: ear_drop_probe on target_zone_3", "red-dot.png", 0.5, "pimple_dott.png", 1},
    {"incision: spirit_tool on cut_line", "spirit_tool.png", 1, "cut_line-.png", 1},
    {"incision: cutter_tool on cut_line", "L1_02_cutter_tool.png", 1, "cut_line-.png", 1},
    {"incision: scissors on cut_line", "L1_02_scissors_03_desk.png", 1, "cut_line-.png", 1},
    {"patient 1 treatment: laser_effect on dirt_patch", "", 1, "dirty_part.png", 1},
    {"patient 1 treatment: tool_02_tip on a dirty part", "coin.png", 0.5, "dirty_part_01.png",
     0.9},
    {"patient 1 treatment: coin_tool on coin", "3333.png", 1, "coin.png", 1},
    {"patient 2 treatment: tool_1_tip on a target dot", "red-dot.png", 0.4, "red-dot.png", 0.4},
    {"patient 2 treatment: scissors_tip on a target dot", "coin.png", 0.5, "red-dot.png", 0.4},
    {"patient 2 treatment: tool_3 on stud_dot_3", "tool_03.png", 1, "red-dot.png", 1},
    {"patient 2 treatment: tool_4 on stud_dot_4", "tool_04.png", 1, "red-dot.png", 1},
    {"patient 2 treatment: cream_tip on cream spots 1-2", "coin.png", 0.3, "cream_part_001.png",
     1},
    {"patient 2 treatment: cream_tip on cream spots 3-4", "coin.png", 0.3, "cream_part_23.png", 1},
    {"patient 3 treatment: laser_effect on dirt", "", 1, "dirt.png", 1},
    {"patient 3 treatment: laser_tip on a bump", "coin.png", 0.1, "bump-back.png", 1},
    {"patient 3 treatment: cream_tip on a bump", "coin.png", 0.1, "bump-back.png", 1},
    {"patient 4 treatment: water_tip on water_target", "coin.png", 0.3, "EarView_water_1.png",
     0.5},
    {"patient 4 treatment: tool_2_tip on the dirt", "bump.png", 1, "l4_tool2_dirty_1.png", 1},
    {"patient 4 treatment: laser_tip on a pimple", "coin.png", 0.1, "EarView_pimple-copy-3.png",
     1},
    {"patient 4 treatment: tweezer_tip on a bacterium", "coin.png", 0.1, "becteria_1.png", 1},
    {"patient 4 treatment: cream_tip on a cut", "coin.png", 0.1, "lower-cut.png", 1},
    {"closing: needle_tool on a stitch point", "soi_desk_04.png", 1, "pimple_dott_2.png", 1},
    {"closing: bandage_roll on bandage_target", "bendage.png", 1, "pimple_dott_2.png", 1},
};

// The touchable part of a tap target's box, in design units at ratio 1.
Box on_screen(const Tap& t) {
    Box b = box(t.image, t.at, t.scale);
    b.x0 = std::max(b.x0, 0.0), b.y0 = std::max(b.y0, 0.0);
    b.x1 = std::min(b.x1, 768.0), b.y1 = std::min(b.y1, 1024.0);
    return b;
}

Mm drag_window(const Device& d, const Drag& g) {
    const Size p = g.probe[0] ? size_of(g.probe) : Size{};
    const Size t = size_of(g.target);
    return in_mm(d, p.w * g.probe_scale + t.w * g.target_scale,
                 p.h * g.probe_scale + t.h * g.target_scale);
}

// SURGERY_TOUCH_TABLE=1 prints every figure as a Markdown table (tools/touch-sizes).
bool print_table() {
    const char* v = std::getenv("SURGERY_TOUCH_TABLE");
    return v && *v && *v != '0';
}

TEST(TouchSizes, EveryTapTargetAndTrayToolIsNineMillimetres) {
    if (print_table()) std::printf("| tap target | phone (mm) | tablet (mm) |\n|---|---|---|\n");
    for (const Tap& t : kTaps) {
        const Box b = on_screen(t);
        std::string row = std::string("| ") + t.what + " (" + t.image + ")";
        for (const Device& d : kDevices) {
            const Mm mm = in_mm(d, b.x1 - b.x0, b.y1 - b.y0);
            EXPECT_GE(mm.w, kTapMm) << t.what << " on the " << d.name << ": " << mm.w << " mm wide";
            EXPECT_GE(mm.h, kTapMm) << t.what << " on the " << d.name << ": " << mm.h << " mm high";
            char cell[64];
            std::snprintf(cell, sizeof cell, " | %.1f x %.1f", mm.w, mm.h);
            row += cell;
        }
        if (print_table()) std::printf("%s |\n", row.c_str());
    }
}

TEST(TouchSizes, EveryDragsHitWindowIsSevenMillimetres) {
    if (print_table()) std::printf("| drag | phone (mm) | tablet (mm) |\n|---|---|---|\n");
    for (const Drag& g : kDrags) {
        std::string row = std::string("| ") + g.what;
        for (const Device& d : kDevices) {
            const Mm mm = drag_window(d, g);
            EXPECT_GE(mm.w, kDragMm) << g.what << " on the " << d.name << ": " << mm.w << " mm wide";
            EXPECT_GE(mm.h, kDragMm) << g.what << " on the " << d.name << ": " << mm.h << " mm high";
            char cell[64];
            std::snprintf(cell, sizeof cell, " | %.1f x %.1f", mm.w, mm.h);
            row += cell;
        }
        if (print_table()) std::printf("%s |\n", row.c_str());
    }
}

TEST(TouchSizes, ToolsAtHomeAreNotCutByTheScreensEdge) {
    // At most a sliver of a tray tool may lie beyond the edge; the lamp in the corner is
    // drawn so that its head is in the half that shows.
    for (const Tap& t : kTaps) {
        const Box whole = box(t.image, t.at, t.scale);
        const Box shown = on_screen(t);
        const double kept = (shown.x1 - shown.x0) * (shown.y1 - shown.y0) /
                            ((whole.x1 - whole.x0) * (whole.y1 - whole.y0));
        if (std::string(t.image) == "Heart_View_Light1.png") {
            EXPECT_GE(shown.x1 - shown.x0, size_of(t.image).w / 2.0 - 1) << t.what;
            continue;
        }
        // The swab and the tweezers keep their drawing in the part above the edge.
        EXPECT_GE(kept, 0.75) << t.what << ": " << 100 * (1 - kept) << " % beyond the edge";
    }
}

}  // namespace
}  // namespace asset_test
