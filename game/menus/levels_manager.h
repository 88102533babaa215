// The level-selection panel: each mode's row of level buttons shown as played, current or locked,
// the unlock of a locked level by a rewarded ad, and the choice of a level to play.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/button.h"

class LevelsManager : public engine::Component {
public:
    static inline engine::Ref<LevelsManager> Instance;  // the first one created

    // Per mode, in level order; index i of each list belongs to level i.
    std::vector<engine::Ref<engine::Button>> animalLevels;
    std::vector<engine::Ref<engine::GameObject>> animalPlayedImages;
    std::vector<engine::Ref<engine::GameObject>> animalCurrentImages;
    std::vector<engine::Ref<engine::GameObject>> animalLockedImages;
    std::vector<engine::Ref<engine::Button>> cargoLevels;
    std::vector<engine::Ref<engine::GameObject>> cargoPlayedImages;
    std::vector<engine::Ref<engine::GameObject>> cargoCurrentImages;
    std::vector<engine::Ref<engine::GameObject>> cargoLockedImages;

    static constexpr const char* SelectedModeKey = "SelectedMode";
    static constexpr const char* Mode_Animal = "AnimalTransportMode";
    static constexpr const char* Mode_Cargo = "CargoMode";
    static constexpr const char* AnimalUnlockedKey = "AnimalUnlockedLevel";
    static constexpr const char* CargoUnlockedKey = "CargoUnlockedLevel";
    static constexpr const char* AnimalRewardKey = "AnimalRewardedLevel";
    static constexpr const char* CargoRewardKey = "CargoRewardedLevel";
    static constexpr double kInterstitialWait = 2.5;  // seconds of real time before the weather panel

    // The current mode's buttons, markers, shine and pulse, from the store.
    void UpdateLevelUI();
    // Stores the level under "CurrentLevel" and moves on to the weather selection.
    void PlayLevel(int index);
    // A rewarded ad marks the level of the current mode as opened.
    void OnLevelUnlockReward(int levelIndex);

    // "SelectedMode", default "AnimalTransportMode"; anything else selects the cargo lists.
    static bool IsAnimalMode();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RegisterOperations();
    static engine::Routine PlayLevelRoutine(engine::Ref<LevelsManager> self);
};
