// GameManager: the start cutscene, its skip by a rewarded ad, and the five mid cutscenes.
#include "game/gameplay/game_manager.h"

void GameManager::SkipStartCutscene() {}
void GameManager::MidCutscene_GoatsDealing() {}
void GameManager::MidCutscene_GoatBuying() {}
void GameManager::MidCutscene_MeatShop() {}
void GameManager::MidCutscene_CowBuying() {}
void GameManager::MidCutscene_SickAnimal() {}
void GameManager::registerCutsceneOperations() {}
