// GameManager: the operations the scene binds, published for play scripts' `call`.
#include "game/gameplay/game_manager.h"

#include <string>

#include "engine/operations.h"

// Makes the controller's methods callable by name through engine::Operations, each under
// "GameManager." plus its own name. RegisterOperations runs one registration group per area of
// play, and the groups go through publish. The type of the method pointer picks the publish
// overload, which declares no argument, one integer or one string to the engine and unpacks it
// before the call.
void GameManager::RegisterOperations() {
    registerStartOperations();
    registerCutsceneOperations();
    registerGoodsOperations();
    registerOfferOperations();
    registerWeatherOperations();
    registerLevelEndOperations();
}

// The handler keeps its own ref to the manager and tests it on every call, so a call made when
// that ref is null does nothing.
void GameManager::publish(const char* name, void (GameManager::*operation)()) {
    const engine::Ref<GameManager> manager = self();
    engine::Operations::Register(std::string("GameManager.") + name, engine::Ref<engine::Object>(this), 0,
                                 [manager, operation](const engine::OperationArgs&) {
                                     if (manager) (manager.get()->*operation)();
                                 });
}

// Declares one argument, which is converted to an int before the manager is tested; ChangeWeather
// gets its index this way.
void GameManager::publish(const char* name, void (GameManager::*operation)(int)) {
    const engine::Ref<GameManager> manager = self();
    engine::Operations::Register(std::string("GameManager.") + name, engine::Ref<engine::Object>(this), 1,
                                 [manager, operation](const engine::OperationArgs& args) {
                                     const int index = engine::Operations::Int(args, 0);
                                     if (manager) (manager.get()->*operation)(index);
                                 });
}

void GameManager::publish(const char* name, void (GameManager::*operation)(const std::string&)) {
    const engine::Ref<GameManager> manager = self();
    engine::Operations::Register(std::string("GameManager.") + name, engine::Ref<engine::Object>(this), 1,
                                 [manager, operation](const engine::OperationArgs& args) {
                                     if (manager) (manager.get()->*operation)(args.at(0));
                                 });
}

void GameManager::registerStartOperations() {
    publish("EnableVehicleControl", &GameManager::EnableVehicleControl);
    publish("CloseObjective", &GameManager::CloseObjective);
    publish("ChangeControls", &GameManager::ChangeControls);
    publish("PlayHorn", &GameManager::PlayHorn);
    publish("PlayClickSound", &GameManager::PlayClickSound);
    publish("UpdateCoins", &GameManager::UpdateCoins);
    publish("SafeDisableAllModeLevels", &GameManager::SafeDisableAllModeLevels);
}
