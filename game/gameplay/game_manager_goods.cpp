// GameManager: goods loading at the pick-up point, checkpoints, the route's finish point.
#include "game/gameplay/game_manager.h"

void GameManager::PickGoods() {}
void GameManager::CollectingCheckpoint(engine::GameObject&) {}
void GameManager::RegisterFinishPoint() {}
void GameManager::registerGoodsOperations() {}
