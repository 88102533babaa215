// The build list.
#include "scenes/build_list.h"

#include "engine/scene.h"
#include "scenes/gameplay/level_content.h"

namespace scenes {

void RegisterBuildList() {
    // The level and truck files are read and checked once, here: a bad one stops start-up with
    // one line naming the file and the field, before any scene is built.
    CheckGameplayContentAtStartUp();
    engine::SceneManager::Register("Bootstrap", 0, [](engine::Scene&) { BuildBootstrap(); });
    engine::SceneManager::Register("Splash", 1, [](engine::Scene&) { BuildSplash(); });
    engine::SceneManager::Register("MainMenu", 2, [](engine::Scene&) { BuildMainMenu(); });
    engine::SceneManager::Register("Gameplay", 3, [](engine::Scene&) { BuildGameplay(); });
    engine::SceneManager::Register("Loading", 4, [](engine::Scene&) { BuildLoading(); });
}

}  // namespace scenes
