// How cheap the game is, measured on the real screens through the headless
// simulator: the whole game as fast as it runs, every screen's frame at its
// busiest, and every screen's construction with cold and warm asset caches.
// The figures are read by tools/bench-report, which holds their targets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>

#include "allocation_count.h"
#include "driver/inspect.h"
#include "driver/simulator.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "framework/scene_flow.h"
#include "whole_game.h"

namespace {

using engine::Director;
using Clock = std::chrono::steady_clock;

// One frame of the 60 a second the game runs at.
constexpr double kFrameBudget = 1.0 / 60;
// Frames benchmarked from one busy moment before it is brought about again:
// a second, well before any of the busy moments ends in a scene change.
constexpr int kWindow = 60;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Set when a benchmark could not measure what it should, so the run fails.
bool g_failed = false;

void fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Live particles in a tree.
int particles_in(engine::Node& node) {
    int count = 0;
    if (node.kind() == engine::NodeKind::particle) {
        count += static_cast<engine::ParticleSystem&>(node).particle_count();
    }
    for (const auto& child : node.children()) count += particles_in(*child);
    return count;
}

// Time per iteration as a share of the frame budget (0.001 is 0.1 %).
benchmark::Counter budget_share(benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudget,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole game, title to title, with the trace going nowhere: how many
// seconds of play one second of the machine runs.
void BM_WholeGame(benchmark::State& state) {
    const std::vector<std::string> script = bench::whole_game_script();
    if (const std::string why = bench::check_whole_game(script); !why.empty()) {
        fail(state, why.c_str());
        return;
    }
    std::uint64_t slots = 0;
    for (auto _ : state) slots += bench::play_whole_game(script);
    const double played = static_cast<double>(slots) / 60;
    state.counters["game_s"] = played / static_cast<double>(state.iterations());
    state.counters["played_s_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a screen at its busy moment: the engine's actions, particles,
// timers and fade, plus one touch move when a tool is being dragged. Every
// kWindow frames the screen is built again and brought back to that moment,
// outside the timed part, so each timed frame is one of the busy ones.
void BM_BusiestFrame(benchmark::State& state, const bench::BusyMoment& moment) {
    NullBuffer nothing;
    std::ostream trace(&nothing);
    driver::Options options;
    options.start = moment.screen;
    driver::Simulator simulator(options);
    simulator.launch(trace);
    Director& director = Director::instance();

    // The held finger goes back and forth by one design unit, frame by frame.
    engine::Vec2 finger[2];
    if (moment.held) {
        const engine::Size visible = director.visible_size();
        for (int i = 0; i < 2; ++i) {
            const double x = moment.held->first + i;
            finger[i] = director.view()->convert_to_view(
                {static_cast<float>(x * visible.width / 768),
                 static_cast<float>(moment.held->second * visible.height / 1024)});
        }
    }
    int actions = 0, timers = 0, particles = 0;
    auto bring_about = [&]() -> bool {
        while (director.fade()) director.draw_frame();
        director.run_with_scene(framework::make_scene(moment.screen));
        int number = 0;
        for (const std::string& line : moment.script) simulator.execute(line, ++number);
        engine::Scene* scene = director.running_scene();
        actions = static_cast<int>(director.actions().size());
        timers = static_cast<int>(director.scheduler().size());
        particles = scene ? particles_in(*scene) : 0;
        return !director.fade() && scene && driver::screen_of(*scene) == moment.screen;
    };

    int frame = kWindow;
    std::size_t allocations = 0;
    for (auto _ : state) {
        if (frame == kWindow) {
            engine::Scene* scene = director.running_scene();
            if (director.fade() || !scene || driver::screen_of(*scene) != moment.screen) {
                fail(state, "the busy moment ran into a scene change");
                break;
            }
            if (!bring_about()) {
                fail(state, "the busy moment's script leaves the screen");
                break;
            }
            frame = 0;
        }
        ++frame;
        const std::size_t before = bench::allocations();
        const Clock::time_point start = Clock::now();
        if (moment.held) director.handle_touch(engine::TouchPhase::moved, 0, finger[frame & 1]);
        director.draw_frame();
        state.SetIterationTime(seconds_since(start));
        allocations += bench::allocations() - before;
    }
    state.counters["budget_share"] = budget_share(state);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["actions"] = actions;
    state.counters["timers"] = timers;
    state.counters["particles"] = particles;
    simulator.shutdown();
}

// Building one screen's scene, the way a fade change does. Cold: every asset
// cache cleared first, as in a fresh process; warm: as on a later visit.
void BM_BuildScreen(benchmark::State& state, const std::string& screen, bool cold) {
    NullBuffer nothing;
    std::ostream trace(&nothing);
    driver::Simulator simulator;
    simulator.launch(trace);
    if (!framework::make_scene(screen)) {
        fail(state, "the screen could not be built");
        return;
    }
    for (auto _ : state) {
        if (cold) engine::Assets::clear_caches();
        const Clock::time_point start = Clock::now();
        engine::RefPtr<engine::Scene> scene = framework::make_scene(screen);
        state.SetIterationTime(seconds_since(start));
        benchmark::DoNotOptimize(scene.get());
    }
    simulator.shutdown();
}

// One benchmark of each kind per screen.
void register_screen_benchmarks() {
    static const std::vector<bench::BusyMoment> moments = bench::busy_moments();
    for (const bench::BusyMoment& moment : moments) {
        benchmark::RegisterBenchmark(("BM_BusiestFrame/" + moment.screen).c_str(),
                                     [&moment](benchmark::State& s) { BM_BusiestFrame(s, moment); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const std::string& screen : bench::screen_classes()) {
        for (const bool cold : {false, true}) {
            const std::string name =
                std::string("BM_BuildScreen/") + (cold ? "cold/" : "warm/") + screen;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [screen, cold](benchmark::State& s) {
                                             BM_BuildScreen(s, screen, cold);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_screen_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
