// GameManager: scene start, the level's mode and lists, trucks, character, objective and controls.
#include "game/gameplay/game_manager.h"

#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"

bool GameManager::IsAnimalMode() {
    return engine::Prefs().readString(SelectedModeKey, Mode_Animal) == Mode_Animal;
}
const GameManager::Objects& GameManager::Levels() const { return IsAnimalMode() ? animalLevels : cargoLevels; }
const GameManager::Objects& GameManager::StartPoints() const { return IsAnimalMode() ? animalStartPoints : cargoStartPoints; }
const GameManager::Timelines& GameManager::StartTimelines() const {
    return IsAnimalMode() ? animalStartTimelines : cargoStartTimelines;
}
const GameManager::Objects& GameManager::StartCutscenes() const {
    return IsAnimalMode() ? animalStartCutscenes : cargoStartCutscenes;
}
const char* GameManager::UnlockedKey() { return IsAnimalMode() ? AnimalUnlockedKey : CargoUnlockedKey; }
const char* GameManager::RewardKeyPrefix() { return IsAnimalMode() ? AnimalRewardKey : CargoRewardKey; }
std::string GameManager::GetRewardKey(int lvl) { return PrefKeys::Indexed(RewardKeyPrefix(), lvl); }
int GameManager::GetUnlockedLevel() { return engine::Prefs().readInt(UnlockedKey(), 0); }
void GameManager::SetUnlockedLevel(int value) {
    engine::Prefs().writeInt(UnlockedKey(), value);
    engine::Prefs().flush();
}

void GameManager::Awake() {}
void GameManager::OnEnable() {}
void GameManager::Start() {}
void GameManager::OnDestroy() {}
void GameManager::UpdateCoins() {}
void GameManager::EnableVehicleControl() {}
void GameManager::CloseObjective() {}
void GameManager::ChangeControls() {}
void GameManager::PlayHorn() {}
void GameManager::PlayClickSound() {}
void GameManager::SafeDisableAllModeLevels() {}
void GameManager::RegisterTrucks() {}
void GameManager::RegisterCharacter() {}
void GameManager::ShowObjective() {}
void GameManager::registerStartOperations() {}
