// How long the engine takes for what the screens do most: one frame of a busy
// screen, a burst of one-shot timers, and building the patient list. Each
// benchmark also counts the heap allocations it makes, since a frame should
// make none.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>

#include "allocation_count.h"
#include "engine/action.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "framework/pulse.h"
#include "screens/menus/Level_Screen.h"

namespace {

int g_missing_assets = 0;

// A fresh engine with the game's view on a 3:4 tablet, its assets and a quiet debug log.
engine::Director& start_engine() {
    engine::Director::reset();
    engine::set_debug_log_sink([](std::string_view) {});
    engine::Assets::set_root(SURGERY_ASSET_DIR);
    engine::Assets::set_observer([](std::string_view) { ++g_missing_assets; });
    engine::Director& director = engine::Director::instance();
    director.set_animation_interval(1.0 / 60);
    director.set_view(engine::GLView::create("bench", {768, 1024}));
    director.view()->set_design_resolution_size(768, 1024, engine::ResolutionPolicy::fixed_height);
    return director;
}

/// Allocations per iteration since `before`, as a benchmark counter.
void count_allocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
}

class BenchLayer : public engine::Layer {};

// One frame of a screen on which 200 sprites run the hint pulse.
void BM_FrameOf200PulsingSprites(benchmark::State& state) {
    engine::Director& director = start_engine();
    auto scene = engine::Scene::create();
    auto layer = engine::make_ref<BenchLayer>();
    layer->init();
    scene->add_child(layer.get());
    for (int i = 0; i < 200; ++i) {
        auto sprite = engine::Sprite::create("l1.png");
        sprite->set_position(static_cast<float>(i % 20) * 38, static_cast<float>(i / 20) * 100);
        sprite->set_scale_x(0.75f);
        sprite->run_action(framework::hint_pulse(0.75f, 1.0f));
        layer->add_child(sprite.get());
    }
    director.run_with_scene(scene);
    director.draw_frame();  // every pulse past its first step
    const std::size_t before = bench::allocations();
    for (auto _ : state) director.draw_frame();
    count_allocations(state, before);
    state.SetItemsProcessed(state.iterations() * 200);
    engine::Director::reset();
}
BENCHMARK(BM_FrameOf200PulsingSprites);

// Arming 1,000 one-shot timers due next frame, and the frame that fires them.
void BM_ArmAndFire1000OneShotTimers(benchmark::State& state) {
    engine::Director& director = start_engine();
    auto node = engine::Node::create();
    long fired = 0;
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            engine::TimerKey key;
            std::memcpy(key.bytes.data(), &i, sizeof i);
            node->schedule_once(
                key, [&fired](float) { ++fired; }, 1.0f / 60);
        }
        director.draw_frame();
    }
    count_allocations(state, before);
    if (fired != static_cast<long>(state.iterations()) * 1000) {
        state.SkipWithError("not every timer fired");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::Director::reset();
}
BENCHMARK(BM_ArmAndFire1000OneShotTimers);

// Building the patient list (and releasing it again) with warm asset caches.
void BM_BuildPatientList(benchmark::State& state) {
    start_engine();
    g_missing_assets = 0;
    Level_Screen::scene();  // reads and decodes every image once
    if (g_missing_assets > 0) {
        state.SkipWithError("assets are missing: build the assets target first");
        return;
    }
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        engine::RefPtr<engine::Scene> scene = Level_Screen::scene();
        benchmark::DoNotOptimize(scene.get());
    }
    count_allocations(state, before);
    engine::Director::reset();
}
BENCHMARK(BM_BuildPatientList);

// One touch move on the patient list: what every frame of a drag costs.
void BM_TouchMoveOnPatientList(benchmark::State& state) {
    engine::Director& director = start_engine();
    director.run_with_scene(Level_Screen::scene());
    director.handle_touch(engine::TouchPhase::began, 0, {700, 40});  // top right: on no button
    const std::size_t before = bench::allocations();
    for (auto _ : state) director.handle_touch(engine::TouchPhase::moved, 0, {700, 40});
    count_allocations(state, before);
    director.handle_touch(engine::TouchPhase::ended, 0, {700, 40});
    engine::Director::reset();
}
BENCHMARK(BM_TouchMoveOnPatientList);

}  // namespace

BENCHMARK_MAIN();
