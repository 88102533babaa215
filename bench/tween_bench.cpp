// Tween cost: 1,000 running pulses advanced per frame, and a frame with no tween at all.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"

namespace {

// The tween phase alone: every tween moves and writes its object's scale.
void BM_TweenPhase(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    const int tweens = int(state.range(0));
    for (int i = 0; i < tweens; ++i) {
        engine::Transform& t = engine::GameObject::Create("Marker").transform();
        engine::Tweens::ScaleTo(t, {1.2f, 1.2f, 1.2f}, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        engine::Time::time += 1.0 / 60.0;
        engine::detail::UpdateTweens();
    }
    state.counters["tweens"] = tweens;
}

// A whole frame of an empty scene, with or without running tweens.
void BM_FrameWithTweens(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    const int tweens = int(state.range(0));
    for (int i = 0; i < tweens; ++i) {
        engine::Transform& t = engine::GameObject::Create("Marker").transform();
        engine::Tweens::ScaleTo(t, {1.2f, 1.2f, 1.2f}, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
    eng.Step();
    for (auto _ : state) eng.Step();
    state.counters["tweens"] = tweens;
}

}  // namespace

BENCHMARK(BM_TweenPhase)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
