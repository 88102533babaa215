// "Gameplay": the level scene: the level controller, its canvas and its world.
#include "engine/game_object.h"
#include "game/gameplay/game_manager.h"
#include "scenes/build_list.h"
#include "scenes/gameplay/gameplay_parts.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildGameplay() {
    MakeEventSystem();
    auto& controller = engine::GameObject::Create("GameManager");
    auto& manager = controller.AddComponent<GameManager>();
    BuildLevelUi(manager);
    BuildLevelWorld(manager);
}

}  // namespace scenes
