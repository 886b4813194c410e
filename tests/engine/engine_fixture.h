// The common ground of the engine tests: a fresh engine for every test, time
// advanced by hand one 1/60 s frame at a time, and a record of what the engine
// reported (missing assets, debug-log lines).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"

namespace engine_test {

/// The game's frame interval.
inline constexpr double kFrame = 1.0 / 60;

/// Resets the engine around every test and drives it frame by frame.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::Assets::set_root(TEST_DATA_DIR);
        engine::Assets::clear_caches();
        engine::Assets::set_observer([this](std::string_view file) { missing.emplace_back(file); });
        engine::set_debug_log_sink([this](std::string_view text) { log_lines.emplace_back(text); });
        director().set_animation_interval(kFrame);
    }
    void TearDown() override {
        engine::Director::reset();
        engine::Assets::set_observer(nullptr);
        engine::set_debug_log_sink(nullptr);
    }

    static engine::Director& director() { return engine::Director::instance(); }
    /// Runs n frames.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().draw_frame();
    }
    /// The number of whole frames in `seconds` at 60 frames a second.
    static int frames_in(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

    /// Assets the engine reported as missing or unreadable, in order.
    std::vector<std::string> missing;
    /// Debug-log lines written during the test.
    std::vector<std::string> log_lines;
};

/// A screen-like layer that the tests can make directly.
class TestLayer : public engine::Layer {
public:
    static engine::RefPtr<TestLayer> create() { return engine::make_ref<TestLayer>(); }
};

/// A scene holding a plain node, for tests that only need something running.
inline engine::RefPtr<engine::Scene> scene_with(engine::Node* child, int z = 0) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->add_child(child, z);
    return scene;
}

}  // namespace engine_test
