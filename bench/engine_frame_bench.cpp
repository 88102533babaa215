// Frame cost: 1,000 active components, with and without 10,000 routines waiting.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace {

// Measures one engine step while components do a trivial update and routines sleep on two kinds of
// wait, so the time is mostly the engine's own overhead. The waits last 1e9 seconds, so they stay
// pending while frames are timed.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime; }
};

engine::Routine sleepLong() { co_await engine::Wait::Seconds(1e9); }
engine::Routine sleepLongRealtime() { co_await engine::Wait::Realtime(1e9); }

void BM_Frame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    const int components = int(state.range(0));
    const int routines = int(state.range(1));
    for (int i = 0; i < components; ++i) engine::GameObject::Create("Spinner").AddComponent<Spinner>();
    auto& host = engine::GameObject::Create("RoutineHost").AddComponent<engine::Component>();
    // Even indices wait in real time and odd ones in game time: 10000 routines give 5000 of each.
    for (int i = 0; i < routines; ++i) host.StartRoutine(i % 2 ? sleepLong() : sleepLongRealtime());
    // The first step stays outside the timed loop.
    eng.Step();
    for (auto _ : state) eng.Step();
    state.counters["components"] = components;
    state.counters["waiting_routines"] = routines;
}

}  // namespace

BENCHMARK(BM_Frame)->Args({1000, 0})->Args({1000, 10000})->Args({0, 10000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
