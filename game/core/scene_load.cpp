// The bootstrap loader's start step.
#include "game/core/scene_load.h"

#include "engine/scene.h"

void SceneLoad::Start() { engine::SceneManager::LoadScene(1); }
