// A whole level driven by the autopilot, headless on the virtual clock: wall time against game
// time, the cost of a frame, and the process's peak memory.
//
// Target: at least 1000x real time on one core, under 16.7 us of work per 1/60 s frame, physics
// included; headless peak memory under 30 MB. Run one case per process for its own peak:
//   build/bench/level_run_bench --benchmark_filter=Animal/0/0
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/level_playthrough.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/time.h"
#include "game/gameplay/game_manager.h"
#include "scenes/build_list.h"

namespace {

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void report(benchmark::State& state, double gameSeconds, double wallSeconds, long frames) {
    state.counters["game_s"] = gameSeconds;
    state.counters["frames"] = double(frames);
    state.counters["us_per_frame"] = frames > 0 ? wallSeconds * 1e6 / double(frames) : 0;
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["peak_rss_MB"] = peakRssMb();
}

// One level of the "Gameplay" scene from its load to the result panel: args mode (1 animal,
// 0 cargo), level index, truck index.
void BM_LevelRun(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    autopilot::LevelPlan plan;
    plan.animal = state.range(0) == 1;
    plan.level = int(state.range(1));
    plan.truck = int(state.range(2));
    double game = 0, wall = 0, load = 0;
    long frames = 0;
    // What physics holds, summed over the frames after the load: where a frame's cost comes from.
    double objects = 0, broadphasePairs = 0, touchingPairs = 0;
    long sampled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Engine eng;
            scenes::RegisterBuildList();
            // The frame that switches to the level builds its whole world: timed on its own.
            bool loaded = false;
            plan.stepFrame = [&] {
                if (loaded) {
                    eng.Step();
                    if (const auto* physics = engine::PhysicsWorld::IfExists()) {
                        const auto stats = physics->stats();
                        objects += stats.collisionObjects;
                        broadphasePairs += stats.broadphasePairs;
                        touchingPairs += stats.touchingPairs;
                        ++sampled;
                    }
                    return;
                }
                const auto f0 = std::chrono::steady_clock::now();
                eng.Step();
                load += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
                loaded = GameManager::Instance.get() != nullptr;
            };
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            const autopilot::LevelOutcome outcome = autopilot::PlayLevel(eng, plan);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.PauseTiming();
            state.SetIterationTime(seconds);
            if (!outcome.completed) {
                state.SkipWithError(outcome.failed ? "the level failed" : outcome.why.c_str());
                break;
            }
            game += outcome.gameSeconds;
            wall += seconds;
            frames += outcome.frames;
        }
        state.ResumeTiming();
    }
    report(state, game, wall, frames);
    const double runs = double(state.iterations());
    state.counters["load_ms"] = runs > 0 ? load * 1e3 / runs : 0;
    state.counters["us_per_frame_after_load"] = frames > 0 ? (wall - load) * 1e6 / double(frames) : 0;
    state.counters["x_realtime_after_load"] = wall > load ? game / (wall - load) : 0;
    if (sampled > 0) {
        state.counters["physics_objects"] = objects / double(sampled);
        state.counters["broadphase_pairs"] = broadphasePairs / double(sampled);
        state.counters["touching_pairs"] = touchingPairs / double(sampled);
    }
}
BENCHMARK(BM_LevelRun)
    ->Name("LevelRun/Animal")
    ->Args({1, 0, 0})
    ->Args({1, 9, 7})
    ->ArgNames({"animal", "level", "truck"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LevelRun)
    ->Name("LevelRun/Cargo")
    ->Args({0, 0, 0})
    ->Args({0, 9, 7})
    ->ArgNames({"animal", "level", "truck"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The developer scene's 160 m winding route: the autopilot and one truck with four crates, no
// level around them. What the driving alone costs.
void BM_VehicleTestRoute(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    double game = 0, wall = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Engine eng;
            scenes::BuildVehicleTest();
            std::string why;
            if (!autopilot::EngageDriving(why)) {
                state.SkipWithError(why.c_str());
                break;
            }
            const double start = engine::Time::time;
            long n = 0;
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            while (!autopilot::status().finished && n < 60 * 60) {
                eng.Step();
                ++n;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.PauseTiming();
            state.SetIterationTime(seconds);
            game += engine::Time::time - start;
            wall += seconds;
            frames += n;
        }
        state.ResumeTiming();
    }
    report(state, game, wall, frames);
}
BENCHMARK(BM_VehicleTestRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
