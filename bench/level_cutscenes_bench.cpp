// Level load share of the cutscenes: reading their content and building every animal level's
// start, mid and end cutscenes into a fresh scene. Aim: a few milliseconds in all.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <optional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/gameplay/game_manager.h"
#include "scenes/gameplay/level_cutscenes.h"

namespace {

using Kind = GameManager::MidCutscene;

// Ten levels with six mid zones, eight trucks, ground with a slope to sample.
scenes::LevelCutsceneLayout Layout() {
    scenes::LevelCutsceneLayout layout;
    const std::optional<Kind> mids[] = {std::nullopt, Kind::GoatsDealing, Kind::GoatBuying, std::nullopt, Kind::MeatShop,
                                        Kind::CowBuying, std::nullopt, Kind::SickAnimal, Kind::GoatsDealing, std::nullopt};
    for (int i = 0; i < 10; ++i) {
        const float x = float(i) * 150.0f;
        layout.animalLevels.push_back({{{x, 0.01f * x + 1.0f, 0}, 0}, mids[i], {{x, 0.01f * x, 200}, 0}, {{x, 0.01f * x, 400}, 0},
                                       [](float gx, float) { return 0.01f * gx; }});
    }
    for (int t = 0; t < 8; ++t) layout.truckBeds.push_back({{0, 1.1f, -1.5f}, {2.0f, 2.5f + 0.2f * float(t)}});
    return layout;
}

void BM_ReadCutsceneContent(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto book = scenes::LoadCutsceneBook(engine::Application::contentPath, 10, error);
        benchmark::DoNotOptimize(book);
    }
}

// Heap in use, kilobytes (glibc).
double HeapKb() { return double(mallinfo2().uordblks) / 1024.0; }

size_t CountObjects(engine::GameObject* root) {
    size_t objects = 0;
    std::vector<engine::GameObject*> stack{root};
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        ++objects;
        for (engine::GameObject* child : o->transform().children()) stack.push_back(child);
    }
    return objects;
}

// A level load after the first in the run: the content is read already, the objects are made anew.
void BM_BuildLevelCutscenes(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const scenes::LevelCutsceneLayout layout = Layout();
    engine::Engine eng;
    auto& holder = engine::GameObject::Create("GameManager");
    holder.SetActive(false);
    auto& manager = holder.AddComponent<GameManager>();
    scenes::BuildLevelCutscenes(manager, layout);  // the first load of the run reads the files
    const double before = HeapKb();
    scenes::BuildLevelCutscenes(manager, layout);  // a second set beside it: what one set costs in memory
    state.counters["heap_kb_per_build"] = HeapKb() - before;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (auto* built = engine::GameObject::FindIncludingInactive(scenes::kCutscenesHolder)) {
            objects = CountObjects(built);
            engine::Destroy(built);
        }
        if (auto* text = engine::GameObject::FindIncludingInactive(scenes::kSubtitleText)) engine::Destroy(text);
        eng.Step();
        state.ResumeTiming();
        scenes::BuildLevelCutscenes(manager, layout);
    }
    state.counters["objects"] = double(objects);
}

}  // namespace

BENCHMARK(BM_ReadCutsceneContent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLevelCutscenes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
