// The build list.
#include "scenes/build_list.h"

#include "engine/scene.h"

namespace scenes {

void RegisterBuildList() {
    engine::SceneManager::Register("Bootstrap", 0, [](engine::Scene&) { BuildBootstrap(); });
    engine::SceneManager::Register("Splash", 1, [](engine::Scene&) { BuildSplash(); });
    engine::SceneManager::Register("MainMenu", 2, [](engine::Scene&) { BuildMainMenu(); });
    engine::SceneManager::Register("Gameplay", 3, [](engine::Scene&) { BuildGameplay(); });
    engine::SceneManager::Register("Loading", 4, [](engine::Scene&) { BuildLoading(); });
}

}  // namespace scenes
