// The bootstrap loader's start step.
#include "game/core/scene_load.h"

#include "engine/process_state.h"
#include "engine/scene.h"

void SceneLoad::Start() { engine::SceneManager::LoadScene(1); }

namespace {
// A new engine starts without an instance.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.scene_load", [] {
    SceneLoad::Instance = {};
});
}  // namespace
