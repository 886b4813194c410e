#include "framework/scene_flow.h"

#include <utility>

#include "engine/director.h"
#include "engine/log.h"

namespace framework {
namespace {

constexpr double kFadeSeconds = 0.5;

std::vector<std::pair<std::string, SceneFactory>>& registry() {
    static std::vector<std::pair<std::string, SceneFactory>> screens;
    return screens;
}

}  // namespace

// The whole flow. Each chain ends at the patient list; the back key leads one
// screen back, except that the stomach goes back to patient 1's examination
// and the incision of patient 1 has only its on-screen back button.
constexpr FlowRow kFlow[] = {
    {"HelloWorld", "Level_Screen", nullptr},  // the back key goes to the host
    {"Level_Screen", nullptr, "HelloWorld"},  // forward: the patient buttons
    {"Level_Screen_1", "Heart_Screen", "Level_Screen"},
    {"Heart_Screen", "Level_Screen_3", "Level_Screen_1"},
    {"Level_Screen_3", "Level_Screen_14", "Level_Screen_1"},
    {"Level_Screen_14", "Level_Screen", "Level_Screen_3"},
    {"Level_Screen_21", "Level_Screen_22", "Level_Screen"},
    {"Level_Screen_22", "Level_Screen_23", "Level_Screen_21"},
    {"Level_Screen_23", "Level_Screen_24", "Level_Screen_22"},
    {"Level_Screen_24", "Level_Screen", "Level_Screen_23"},
    {"Level_Screen_31", "Level_Screen_32", "Level_Screen"},
    {"Level_Screen_32", "Level_Screen_33", "Level_Screen_31"},
    {"Level_Screen_33", "Level_Screen_34", "Level_Screen_32"},
    {"Level_Screen_34", "Level_Screen", "Level_Screen_33"},
    {"Level_Screen_41", "Level_Screen_43", "Level_Screen"},
    {"Level_Screen_43", "Level_Screen", "Level_Screen_41"},
};

bool register_screen(std::string_view screen_class, SceneFactory factory) {
    for (auto& [name, f] : registry()) {
        if (name == screen_class) {
            f = factory;
            return true;
        }
    }
    registry().emplace_back(std::string(screen_class), factory);
    return true;
}

const FlowRow* flow_of(std::string_view screen_class) {
    for (const FlowRow& row : kFlow) {
        if (screen_class == row.screen) return &row;
    }
    return nullptr;
}

std::vector<std::string> flow_screens() {
    std::vector<std::string> names;
    for (const FlowRow& row : kFlow) names.emplace_back(row.screen);
    return names;
}

std::vector<std::string> chain_starts() {
    // The patient buttons lead to a chain's first screen, which is why no row
    // leads there; the title opens the game and is no chain.
    std::vector<std::string> starts;
    for (const FlowRow& row : kFlow) {
        if (&row == &kFlow[0]) continue;
        bool led_to = false;
        for (const FlowRow& other : kFlow) {
            led_to = led_to || (other.forward && std::string_view(other.forward) == row.screen);
        }
        if (!led_to) starts.emplace_back(row.screen);
    }
    return starts;
}

void go_forward(engine::Layer* from) {
    const FlowRow* row = flow_of(from->class_name());
    if (row && row->forward) fade_change(from, row->forward);
}

void go_back(engine::Layer* from) {
    const FlowRow* row = flow_of(from->class_name());
    if (row && row->back) fade_change(from, row->back);
}

SceneFactory find_screen(std::string_view screen_class) {
    for (const auto& [name, f] : registry()) {
        if (name == screen_class) return f;
    }
    return nullptr;
}

std::vector<std::string> screen_classes() {
    std::vector<std::string> names;
    for (const auto& entry : registry()) names.push_back(entry.first);
    return names;
}

engine::RefPtr<engine::Scene> make_scene(std::string_view screen_class) {
    SceneFactory factory = find_screen(screen_class);
    if (!factory) {
        engine::log("screen %.*s is not part of this build", static_cast<int>(screen_class.size()),
                    screen_class.data());
        return nullptr;
    }
    return factory();
}

void fade_change(engine::Layer* from, std::string_view screen_class) {
    SceneFactory factory = find_screen(screen_class);
    if (!factory) {
        engine::log("screen %.*s is not part of this build", static_cast<int>(screen_class.size()),
                    screen_class.data());
        return;
    }
    engine::Director::instance().request_scene_change(from, factory, kFadeSeconds);
}

}  // namespace framework
