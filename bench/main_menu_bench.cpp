// The menu's load: the "MainMenu" scene built from content (every panel, the garage set with its
// trucks, the sounds), the content read alone, and one menu frame with the garage camera touring
// and the daily reward counting down. Aim: the scene well under 20 ms, so coming back from a level
// feels instant behind the loading panel, and a menu frame a small part of a 60 fps frame.
#include <benchmark/benchmark.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "scenes/build_list.h"
#include "scenes/main_menu/main_menu_content.h"

namespace {

size_t CountObjects() {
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
    return objects;
}

void BM_ReadMenuContent(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto content = scenes::LoadMenuContent(engine::Application::contentPath, error);
        benchmark::DoNotOptimize(content);
    }
}

// A returning player's menu, as "Home" loads it.
void BM_LoadMainMenuScene(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    scenes::RegisterBuildList();
    engine::Prefs().writeInt("PlayerProfile", 1);
    engine::SceneManager::LoadScene("MainMenu");
    eng.Step();  // the first load of the run reads the level's truck files for the garage's looks
    for (auto _ : state) {
        engine::SceneManager::LoadScene("MainMenu");
        eng.Step();  // the old scene goes, the new one is built at the end of the frame
    }
    state.counters["objects"] = double(CountObjects());
}

void BM_MainMenuFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    scenes::RegisterBuildList();
    engine::Prefs().writeInt("PlayerProfile", 1);
    engine::SceneManager::LoadScene("MainMenu");
    for (int i = 0; i < 10; ++i) eng.Step();
    for (auto _ : state) eng.Step();
}

}  // namespace

BENCHMARK(BM_ReadMenuContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMainMenuScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
