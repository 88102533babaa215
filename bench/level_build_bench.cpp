// A level load: the "Gameplay" scene built from content (canvas, world, cutscenes), its terrain
// alone, and the start-up read of every level and truck file. Aim: a level load well under 50 ms,
// so "Next" and "Restart" feel instant behind the loading panel; the terrain a few milliseconds.
#include <benchmark/benchmark.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "scenes/build_list.h"
#include "scenes/gameplay/level_content.h"
#include "scenes/gameplay/level_terrain.h"

namespace {

void BM_ReadGameplayContent(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto content = scenes::LoadGameplayContent(engine::Application::contentPath, error);
        benchmark::DoNotOptimize(content);
    }
}

// One level's ground: hills from the seed and the road carved along the route.
void BM_LevelTerrain(benchmark::State& state) {
    std::string error;
    auto content = scenes::LoadGameplayContent(engine::Application::contentPath, error);
    const scenes::LevelDef& level = content->cargo[9];  // the longest road
    for (auto _ : state) {
        scenes::LevelTerrain terrain(level);
        benchmark::DoNotOptimize(terrain.heightfield());
    }
}

// The whole scene as "Next" loads it: arg 0 an animal level, 1 a cargo level (the last of each,
// with the most scenery).
void BM_LoadGameplayScene(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    scenes::RegisterBuildList();
    const bool cargo = state.range(0) == 1;
    engine::Prefs().writeString("SelectedMode", cargo ? "CargoMode" : "AnimalTransportMode");
    engine::Prefs().writeInt("CurrentLevel", 9);
    engine::Prefs().writeInt("CurrentVehicle", 3);
    engine::SceneManager::LoadScene("Gameplay");
    eng.Step();  // the first load of the run reads the cutscenes' files
    for (auto _ : state) {
        engine::SceneManager::LoadScene("Gameplay");
        eng.Step();  // the old scene goes, the new one is built at the end of the frame
    }
    size_t objects = 0;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().roots()) {
        std::vector<engine::GameObject*> stack{root};
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            ++objects;
            for (engine::GameObject* child : o->transform().children()) stack.push_back(child);
        }
    }
    state.counters["objects"] = double(objects);
}

}  // namespace

BENCHMARK(BM_ReadGameplayContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
