// The image sizes keep every screen playable: where a Part tests two boxes in order (a tool
// before a button, the first of several targets that meets a probe), the sizes of
// manifest.tsv let each of them be reached. Positions and offsets are the Parts' design
// units at ratio 1; on a narrower screen x positions, offsets and widths all scale alike, so
// the same relations hold there.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace asset_test
