// GameManager: sun, storm and rain: the sky, the sun light, the rain sound, the truck's effects and the buttons.
#include "game/gameplay/game_manager.h"

void GameManager::ApplyWeatherAtStart() {}
void GameManager::Sun() {}
void GameManager::Lightning() {}
void GameManager::Rain() {}
void GameManager::SunRewardAd() {}
void GameManager::LightningRewardAd() {}
void GameManager::RainRewardAd() {}
void GameManager::ChangeWeather(int) {}
void GameManager::registerWeatherOperations() {}
