// GameManager: pause and scene buttons, failure, completion, the reward and the coins.
#include "game/gameplay/game_manager.h"

void GameManager::AllButtonsBehaviour(const std::string&) {}
void GameManager::OnButtonPressed(const std::string&) {}
void GameManager::ShowInterstitial(const std::string&) {}
void GameManager::CompleteLevel() {}
void GameManager::ClaimSingleReward() {}
void GameManager::registerLevelEndOperations() {}
