// The "Gameplay" world: levels, trucks, character, cutscenes and loads from content.
#include "game/gameplay/game_manager.h"
#include "scenes/gameplay/gameplay_parts.h"

namespace scenes {

void BuildLevelWorld(GameManager&) {}

}  // namespace scenes
