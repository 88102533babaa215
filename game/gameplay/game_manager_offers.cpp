// GameManager: the rewarded offers (double reward, skip, unlock, music, truck offer) and the interstitial countdown.
#include "game/gameplay/game_manager.h"

void GameManager::ClaimDoubleReward() {}
void GameManager::SkipLevel() {}
void GameManager::OnLevelUnlockReward(int) {}
void GameManager::ToggleMusic() {}
void GameManager::ShowRandomVehiclePopup() {}
void GameManager::SelectVehicleWithReward() {}
void GameManager::ClosePopup() {}
void GameManager::SpawnVehicleByIndex(int) {}
void GameManager::ShowGpInterstitial() {}
void GameManager::registerOfferOperations() {}
