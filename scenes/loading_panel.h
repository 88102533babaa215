// The loading panel as every scene places it: a bar, a percentage text and the target scene.
#pragma once

#include <optional>
#include <string>

#include "engine/game_object.h"

class Splash;

namespace scenes {

// Adds "LoadingPanel" under `parent`, with "LoadingBar" and "LoadingText"; hidden when `visible` is false.
Splash& MakeLoadingPanel(engine::GameObject& parent, std::optional<std::string> sceneName, bool visible);

}  // namespace scenes
