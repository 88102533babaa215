// GameManager: the operations the scene binds, published for play scripts' `call`.
#include "game/gameplay/game_manager.h"

#include <string>

#include "engine/operations.h"

void GameManager::RegisterOperations() {
    registerStartOperations();
    registerCutsceneOperations();
    registerGoodsOperations();
    registerOfferOperations();
    registerWeatherOperations();
    registerLevelEndOperations();
}

void GameManager::registerStartOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<GameManager> manager = self();
    auto plain = [&](const char* name, void (GameManager::*call)()) {
        engine::Operations::Register(std::string("GameManager.") + name, owner, 0, [manager, call](const engine::OperationArgs&) {
            if (manager) (manager.get()->*call)();
        });
    };
    plain("EnableVehicleControl", &GameManager::EnableVehicleControl);
    plain("CloseObjective", &GameManager::CloseObjective);
    plain("ChangeControls", &GameManager::ChangeControls);
    plain("PlayHorn", &GameManager::PlayHorn);
    plain("PlayClickSound", &GameManager::PlayClickSound);
    plain("UpdateCoins", &GameManager::UpdateCoins);
    plain("SafeDisableAllModeLevels", &GameManager::SafeDisableAllModeLevels);
}
