#include "sim/monkey_rules.h"

#include <algorithm>

namespace sim {
namespace {

/// A numbered family of node names: ("dirty_part_", 3) gives dirty_part_1 to dirty_part_3.
std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

/// Steps 1 to `last` with their own tool held or none.
std::vector<StepValues> plain_steps(int last) {
    std::vector<StepValues> values;
    for (int s = 1; s <= last; ++s) values.push_back({s, {0, s}});
    return values;
}

/// Adds `held` to the values allowed with `step`: a tool that stays in the
/// hand after its task is done, until the finger is lifted.
void linger(std::vector<StepValues>& values, int step, int held) {
    for (StepValues& v : values) {
        if (v.step == step) v.held.push_back(held);
    }
}

// The examination: six tools, step 0 once the lamp shines, and nothing left
// in the hand by then. Every reading ends with the tool put down.
ScreenRules examination(const char* screen, std::vector<MonkeyTask> tasks) {
    ScreenRules r{screen, true, plain_steps(6), std::move(tasks), {}};
    r.values.push_back(StepValues{0, {0}});
    return r;
}

MonkeyTask oxygen() {
    return {5, "oxygen_tool", "", {"target_zone_5"}, ""};
}
MonkeyTask lamp() {
    return {6, "light_tool", "", {"target_zone_6"}, ""};
}
MonkeyTask heart_scan() {
    return {3, "heart_panel_tool", "ecg_probe", {"target_zone_3"}, ""};
}
MonkeyTask drip() {
    return {4, "blood_pipe_tool", "blood_pipe", {"target_zone_4"}, ""};
}
MonkeyTask cuff() {
    return {1, "bp_tool", "", {"target_zone_1"}, "bp_button"};
}
MonkeyTask stethoscope() {
    return {2, "stethoscope_tool", "stethoscope_probe", {"stethoscope_target"}, ""};
}

// The incision: the swab stays in the hand once the dots are full, and the
// first clamp once it is set, until the finger is lifted.
ScreenRules incision(const char* screen, std::vector<std::string> buttons) {
    ScreenRules r{screen, true, plain_steps(4), {}, std::move(buttons)};
    linger(r.values, 2, 1);
    linger(r.values, 4, 3);
    r.tasks = {{1, "spirit_tool", "", {"cut_line"}, ""},
               {2, "cutter_tool", "", {"cut_line"}, ""},
               {3, "scissors_tool_1", "", {"cut_line"}, ""},
               {4, "scissors_tool_2", "", {"cut_line"}, ""}};
    return r;
}

// The closing: the needle through four stitches in order, then the bandage;
// the needle is put down by the last stitch itself.
ScreenRules closing(const char* screen) {
    return {screen,
            true,
            plain_steps(2),
            {{1, "needle_tool", "", numbered("stitch_target_", 4), ""},
             {2, "bandage_roll", "", {"bandage_target"}, ""}},
            {}};
}

std::vector<ScreenRules> build_rules() {
    std::vector<ScreenRules> all;
    all.push_back({"HelloWorld", false, {}, {}, {"play_button"}});
    all.push_back({"Level_Screen",
                   false,
                   {},
                   {},
                   {"patient_button_1", "patient_button_2", "patient_button_3", "patient_button_4",
                    "back_button"}});

    all.push_back(examination("Level_Screen_1", {cuff(),
                                                 {2, "thermometer_tool", "", {"target_zone_2"}, ""},
                                                 heart_scan(),
                                                 drip(),
                                                 oxygen(),
                                                 lamp()}));
    all.push_back(incision("Heart_Screen", {"back_button"}));
    {
        // The laser and the cleaner stay in the hand after their task, until
        // the finger is lifted.
        ScreenRules r{"Level_Screen_3", true, plain_steps(3), {}, {}};
        linger(r.values, 2, 1);
        linger(r.values, 3, 2);
        r.tasks = {{1, "endoscope_tool", "laser_effect", {"dirt_patch"}, ""},
                   {2, "tool_02_tray", "tool_02_tip", numbered("dirty_part_", 15), ""},
                   {3, "coin_tool", "", {"coin"}, ""}};
        all.push_back(r);
    }
    all.push_back(closing("Level_Screen_14"));

    all.push_back(examination("Level_Screen_21",
                              {cuff(), stethoscope(), heart_scan(), drip(), oxygen(), lamp()}));
    all.push_back(incision("Level_Screen_22", {}));
    {
        // The scissors stay in the hand after the fourth cut.
        ScreenRules r{"Level_Screen_23", true, plain_steps(5), {}, {}};
        linger(r.values, 3, 2);
        r.tasks = {{1, "tool_1", "tool_1_tip", numbered("target_dot_", 4), ""},
                   {2, "scissors_tool", "scissors_tip", numbered("target_dot_", 4), ""},
                   {3, "tool_3", "", {"stud_dot_3"}, ""},
                   {4, "tool_4", "", {"stud_dot_4"}, ""},
                   {5, "cream_tube", "cream_tip", numbered("cream_spot_", 4), ""}};
        all.push_back(r);
    }
    all.push_back(closing("Level_Screen_24"));

    all.push_back(examination("Level_Screen_31",
                              {{1, "thermometer_tool", "", {"target_zone_1"}, ""},
                               stethoscope(),
                               heart_scan(),
                               {4, "injection_tool", "", {"target_zone_4"}, "injection_button"},
                               oxygen(),
                               lamp()}));
    all.push_back(incision("Level_Screen_32", {}));
    {
        // The endoscope and the laser stay in the hand after their task.
        ScreenRules r{"Level_Screen_33", true, plain_steps(3), {}, {}};
        linger(r.values, 2, 1);
        linger(r.values, 3, 2);
        r.tasks = {{1, "endoscope_tool", "laser_effect", {"dirt"}, ""},
                   {2, "laser_tool", "laser_tip", numbered("bump_target_", 10), ""},
                   {3, "cream_tube", "cream_tip", numbered("bump_back_", 10), ""}};
        all.push_back(r);
    }
    all.push_back(closing("Level_Screen_34"));

    all.push_back(examination("Level_Screen_41",
                              {{1, "thermometer_tool", "", {"target_zone_1"}, ""},
                               {2, "torch_tool", "torch_probe", {"torch_target"}, ""},
                               {3, "ear_drop_tool", "ear_drop_probe", {"target_zone_3"}, ""},
                               drip(),
                               oxygen(),
                               lamp()}));
    {
        // The cloth stays in the hand after the dirt is gone, and the laser
        // through the pause after the last pimple.
        ScreenRules r{"Level_Screen_43", true, plain_steps(5), {}, {}};
        linger(r.values, 3, 2);
        linger(r.values, 4, 3);
        r.tasks = {{1, "water_tool", "water_tip", {"water_target"}, ""},
                   {2, "tool_2", "tool_2_tip", numbered("dirt_", 5), ""},
                   {3, "laser_tool", "laser_tip", numbered("pimple_target_", 6), ""},
                   {4, "tweezer_tool", "tweezer_tip", numbered("bacteria_", 4), ""},
                   {5, "cream_tube", "cream_tip", numbered("wound_target_", 7), ""}};
        all.push_back(r);
    }
    return all;
}

}  // namespace

const std::vector<ScreenRules>& all_rules() {
    static const std::vector<ScreenRules> rules = build_rules();
    return rules;
}

const ScreenRules* rules_of(std::string_view screen_class) {
    for (const ScreenRules& r : all_rules()) {
        if (r.screen == screen_class) return &r;
    }
    return nullptr;
}

bool allowed(const ScreenRules& rules, int step, int held_tool) {
    for (const StepValues& v : rules.values) {
        if (v.step == step)
            return std::find(v.held.begin(), v.held.end(), held_tool) != v.held.end();
    }
    return false;
}

int progress_of(const ScreenRules& rules, int step) {
    for (size_t i = 0; i < rules.values.size(); ++i) {
        if (rules.values[i].step == step) return static_cast<int>(i) + 1;
    }
    return 0;
}

const MonkeyTask* task_at(const ScreenRules& rules, int step) {
    for (const MonkeyTask& t : rules.tasks) {
        if (t.step == step) return &t;
    }
    return nullptr;
}

}  // namespace sim
