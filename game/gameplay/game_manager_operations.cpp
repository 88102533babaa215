// GameManager: the operations the scene binds, published for play scripts' `call`.
#include "game/gameplay/game_manager.h"

void GameManager::RegisterOperations() {
    registerStartOperations();
    registerCutsceneOperations();
    registerGoodsOperations();
    registerOfferOperations();
    registerWeatherOperations();
    registerLevelEndOperations();
}
