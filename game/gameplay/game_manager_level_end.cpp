// GameManager: pause and scene buttons, failure, completion, the reward and the coins.
#include "game/gameplay/game_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/operations.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/text.h"
#include "game/core/pref_keys.h"
#include "game/core/splash.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/level_loads.h"

namespace {
constexpr const char* kMainMenu = "MainMenu";
constexpr double kInterstitialAfterButton = 1.5;  // real seconds: the result panels hold game time
constexpr double kFinishEffectSeconds = 5.0;
constexpr int kRewardPerLevel = 200;  // coins: level index 0 pays 200, each further level 200 more
}  // namespace

// The scene name is set before the panel is activated, so the panel has it from the moment it
// wakes. Without a panel nothing is loaded.
void GameManager::ShowLoadingPanel(const std::string& sceneName) {
    if (!_loadingPanel) return;
    _loadingPanel->_sceneName = sceneName;
    _loadingPanel->gameObject().SetActive(true);
}

// Chooses by exact, case-sensitive name, and an unknown name does nothing. "Pause" and "Resume"
// are handled here; "Restart", "Home" and "Next" go on to OnButtonPressed with an ad to follow.
// "Fail" and "Complete" are known only to OnButtonPressed.
void GameManager::AllButtonsBehaviour(const std::string& ButtonsFunction) {
    const std::string& f = ButtonsFunction;
    if (f == "Pause") {
        PlayClickSound();
        CountdownTimer::PauseTimer();
        Show(_driveControls, false);
        Show(_pausePanel, true);
        if (LevelAds* ads = Ads()) {
            ads->ShowInterstitialWithFillerLoading();
            ads->ShowMediumBannerBottomLeft();
            ads->StopRuntimeCommercial();
        }
        // Routines waiting on game seconds stand still from here until "Resume", or a button that
        // leaves the scene, sets the scale back to 1.
        engine::Time::timeScale = 0.0f;
    } else if (f == "Resume") {
        PlayClickSound();
        engine::Time::timeScale = 1.0f;
        CountdownTimer::StartTimer();
        Show(_pausePanel, false);
        Show(_driveControls, true);
        if (LevelAds* ads = Ads()) {
            ads->HideMediumBannerBottomLeft();
            ads->ShowInterstitialWithFillerLoading();
            ads->StartRuntimeCommercial();
        }
    } else if (f == "Restart" || f == "Home") {
        // The scale is static and outlives the scene: a 0 left by the pause or a result panel
        // would freeze the next one.
        engine::Time::timeScale = 1.0f;
        ShowInterstitalCR(f);
        if (LevelAds* ads = Ads()) ads->HideMediumBannerBottomLeft();
    } else if (f == "Next") {
        engine::Time::timeScale = 1.0f;
        if (LevelAds* ads = Ads()) ads->HideMediumBannerBottomLeft();
        ShowInterstitalCR(f);
    }
}

// Carries out the named button action as well as the ad. Time is started first, but "Fail" and
// "Complete" stop it again in their own branch.
void GameManager::ShowInterstitial(const std::string& ButtonsFunction) {
    engine::Time::timeScale = 1.0f;
    ShowInterstitalCR(ButtonsFunction);
}

// The action comes first and the ad follows 1.5 real seconds later, so the button responds at
// once.
void GameManager::ShowInterstitalCR(const std::string& ButtonsFunction) {
    OnButtonPressed(ButtonsFunction);
    StartRoutine(InterstitialAfterSceneButton());
}

engine::Routine GameManager::InterstitialAfterSceneButton() {
    co_await engine::Wait::Realtime(kInterstitialAfterButton);
    if (LevelAds* ads = Ads()) ads->ShowInterstitial();
}

void GameManager::OnButtonPressed(const std::string& ButtonsFunction) {
    const std::string& f = ButtonsFunction;
    if (f == "Restart") {
        engine::Time::timeScale = 1.0f;
        PlayClickSound();
        ShowLoadingPanel(engine::SceneManager::GetActiveScene().name());
    } else if (f == "Next") {
        PlayClickSound();
        // Paid before the scene is left. After a double reward the call is skipped, and
        // ClaimSingleReward has its own guard for the remaining cases.
        if (!_ClaimedDouble) ClaimSingleReward();
        const int level = StoredLevel();
        // With 10 levels in this mode, stored index 8 becomes 9 and the same scene loads again;
        // index 9 is the last and leads to the main menu.
        if (level < static_cast<int>(Levels().size()) - 1) {
            engine::Prefs().writeInt(CurrentLevelKey, level + 1);
            ShowLoadingPanel(engine::SceneManager::GetActiveScene().name());
            engine::Time::timeScale = 1.0f;
        } else {
            ShowLoadingPanel(kMainMenu);
        }
    } else if (f == "Home") {
        engine::Time::timeScale = 1.0f;
        PlayClickSound();
        ShowLoadingPanel(kMainMenu);
        // Pressed from the pause panel this adds 0 coins, because _totalReward is filled in only
        // by "Complete".
        if (!_ClaimedDouble) ClaimSingleReward();
        if (LevelAds* ads = Ads()) ads->HideMediumBannerBottomLeft();
    } else if (f == "Fail") {
        Show(_failPanel, true);
        if (LevelAds* ads = Ads()) {
            ads->ShowMediumBannerBottomLeft();
            ads->StopRuntimeCommercial();
        }
        engine::Time::timeScale = 0.0f;
    } else if (f == "Complete") {
        Stop(_backgroundSound);
        Play(_completionMusic);
        // Level index 2 pays 200 * 2 + 200 = 600; a time bonus of 50 makes the total 650. Without
        // a timer the bonus is 0.
        const int levelReward = kRewardPerLevel * StoredLevel() + kRewardPerLevel;
        const int bonus = CountdownTimer::Instance ? CountdownTimer::Instance->TimeBonus() : 0;
        const int total = levelReward + bonus;
        if (_levelRewardText) _levelRewardText->text = std::to_string(levelReward) + " $";
        if (_bonusRewardText) _bonusRewardText->text = std::to_string(bonus) + " $";
        if (_totalRewardText) _totalRewardText->text = std::to_string(total) + " $";
        // Nothing is credited yet. The total waits here for ClaimSingleReward, which adds it once,
        // or ClaimDoubleReward, which adds it twice.
        _totalReward = total;
        Show(_completePanel, true);
        if (LevelAds* ads = Ads()) {
            ads->ShowMediumBannerBottomLeft();
            ads->StopRuntimeCommercial();
        }
        engine::Time::timeScale = 0.0f;
    }
}

void GameManager::ClaimSingleReward() {
    // Whichever of "Next", "Home" or the double reward comes first pays; the rest pay nothing.
    if (rewardPaid_) return;
    // Set even when the total is 0, so whichever claim comes first settles this run.
    rewardPaid_ = true;
    auto& prefs = engine::Prefs();
    prefs.writeInt(PrefKeys::CoinsData, prefs.readInt(PrefKeys::CoinsData, 0) + _totalReward);
    UpdateCoins();
}

// Saves the progress first and only then starts the finish sequence, so leaving the game during
// the effects does not lose the level.
void GameManager::CompleteLevel() {
    const int truckIndex = StoredTruck();
    const int levelIndex = StoredLevel();
    // The unlock only moves forward and stays inside the list. With 10 levels and 3 unlocked,
    // finishing index 3 stores 4; replaying index 1 or finishing index 9 stores nothing.
    if (GetUnlockedLevel() < levelIndex + 1 && levelIndex + 1 < static_cast<int>(Levels().size())) SetUnlockedLevel(levelIndex + 1);
    engine::Prefs().writeInt(GetRewardKey(levelIndex), 1);
    engine::Prefs().flush();
    // The truck rolls out instead of stopping dead at the line.
    if (engine::Rigidbody* body = BodyOf(truckIndex)) body->SetDrag(5.0f);
    Show(_driveControls, false);
    CountdownTimer::StopTimer();
    // Passed by value, so the unloading and the finish effect belong to the truck and level that
    // were just saved.
    StartRoutine(CompletionRoutine(truckIndex, levelIndex));
    if (LevelAds* ads = Ads()) ads->StopRuntimeCommercial();
}

// Unloads in one of three ways: cargo is hidden after a second of fade, animal indices 1 and 3
// play an end cutscene, and the other animal levels just hide the load. All three then meet at the
// finish effect.
engine::Routine GameManager::CompletionRoutine(int truckIndex, int levelIndex) {
    if (!IsAnimalMode()) {
        ShowFade();
        co_await engine::Wait::Seconds(1.0);
        if (CargoLevelData* cargo = CargoLevelData::Instance.get(); cargo && IsAssigned(cargo->_CargolevelWiseData, levelIndex))
            cargo->_CargolevelWiseData[static_cast<size_t>(levelIndex)]->SetActive(false);
    } else if (levelIndex == 1 || levelIndex == 3) {
        ShowInTruckLoad(truckIndex, levelIndex, false);
        const bool hasCutscene = IsAssigned(animalEndCutscenes, levelIndex);
        if (hasCutscene) animalEndCutscenes[static_cast<size_t>(levelIndex)]->SetActive(true);
        // Without a timeline, or with one of length 0, there is no wait and the cutscene is hidden
        // again in the same step.
        if (IsAssigned(animalEndTimelines, levelIndex))
            if (const double seconds = animalEndTimelines[static_cast<size_t>(levelIndex)]->duration(); seconds > 0.0)
                co_await engine::Wait::Seconds(static_cast<float>(seconds));
        // Tested again because the object may have been destroyed during the wait.
        if (hasCutscene && IsAssigned(animalEndCutscenes, levelIndex)) animalEndCutscenes[static_cast<size_t>(levelIndex)]->SetActive(false);
    } else {
        ShowInTruckLoad(truckIndex, levelIndex, false);
    }

    if (IsAssigned(_finishEffects, truckIndex)) _finishEffects[static_cast<size_t>(truckIndex)]->SetActive(true);
    co_await engine::Wait::Seconds(kFinishEffectSeconds);
    // Comes last because "Complete" sets the time scale to 0, which would hold up any game-time
    // wait placed after it.
    OnButtonPressed("Complete");
}

void GameManager::registerLevelEndOperations() {
    publish("AllButtonsBehaviour", &GameManager::AllButtonsBehaviour);
    publish("OnButtonPressed", &GameManager::OnButtonPressed);
    publish("ShowInterstitial", &GameManager::ShowInterstitial);
    publish("CompleteLevel", &GameManager::CompleteLevel);
    publish("ClaimSingleReward", &GameManager::ClaimSingleReward);
}
