// The two halves of the "Gameplay" scene's set-up, both wired to the level controller.
#pragma once

class GameManager;

namespace scenes {

// The canvas: HUD, driving and walking controls, panels and buttons, bound to the controller's
// fields and operations.
void BuildLevelUi(GameManager& manager);
// The world: every level's terrain, route, triggers and scenery, the trucks, the character, the
// cutscenes and the loads, filling the controller's world lists.
void BuildLevelWorld(GameManager& manager);

}  // namespace scenes
