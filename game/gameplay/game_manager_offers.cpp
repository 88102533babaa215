// GameManager: the rewarded offers (double reward, skip, unlock, music, truck offer) and the interstitial countdown.
#include "game/gameplay/game_manager.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/pref_keys.h"
#include "game/core/splash.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/level_loads.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"

// ---- Rewarded offers ----

void GameManager::ClaimDoubleReward() {
    PlayClickSound();
    // One result panel pays once: no second ad for a reward that has been credited already.
    if (_ClaimedDouble || rewardPaid_) return;
    LevelAds* ads = Ads();
    if (!ads) return;
    // Both flags change only when the ad pays, so an ad that is missing or broken off leaves the
    // single and the double claim open.
    ShowRewardedOffer(*ads, [](GameManager& manager) {
        // A second call made while the first ad played brings a second reward: it pays nothing.
        if (manager._ClaimedDouble || manager.rewardPaid_) return;
        // The two flags guard different paths: _ClaimedDouble keeps "Next" and "Home" from asking
        // for the single reward, and rewardPaid_ stops a direct call to ClaimSingleReward.
        manager._ClaimedDouble = true;
        manager.rewardPaid_ = true;
        if (manager._DoubleRewardBtn) {
            manager._DoubleRewardBtn->interactable = false;
            // Buttons nested under the reward button are switched off as well, so that none of
            // them still takes a press.
            std::vector<engine::Button*> buttons;
            manager._DoubleRewardBtn->gameObject().GetComponentsInChildren(buttons, true);
            for (engine::Button* button : buttons) button->interactable = false;
        }
        auto& prefs = engine::Prefs();
        // The double replaces the single payment and is not added to it: a total of 650 credits
        // 1300.
        prefs.writeInt(PrefKeys::CoinsData, prefs.readInt(PrefKeys::CoinsData, 0) + 2 * manager._totalReward);
        prefs.flush();
        manager.UpdateCoins();
    });
}

// Moves to the next level as "Next" does, but pays no coins and leaves the unlocked level and the
// reward keys unchanged.
void GameManager::SkipLevel() {
    PlayClickSound();
    LevelAds* ads = Ads();
    if (!ads) return;
    ShowRewardedOffer(*ads, [](GameManager& manager) {
        const int level = manager.StoredLevel();
        if (level < static_cast<int>(manager.Levels().size()) - 1) {
            engine::Prefs().writeInt(CurrentLevelKey, level + 1);
            manager.ShowLoadingPanel(engine::SceneManager::GetActiveScene().name());
        } else {
            manager.ShowLoadingPanel("MainMenu");
        }
        // In both cases: skipped from a pause or fail panel, the loading panel would never
        // finish at time scale 0.
        engine::Time::timeScale = 1.0f;
    });
}

// Writes the same key that CompleteLevel sets for a finished level. The index is copied into the
// callback, which can run after this method has returned, and it is not checked against the level
// list.
void GameManager::OnLevelUnlockReward(int levelIndex) {
    ShowRewardedOffer(LevelAds::Get(), [levelIndex](GameManager&) {
        engine::Prefs().writeInt(GetRewardKey(levelIndex), 1);
        engine::Prefs().flush();
    });
}

void GameManager::ToggleMusic() {
    PlayClickSound();
    LevelAds* ads = Ads();
    if (!ads) return;
    ShowRewardedOffer(*ads, [](GameManager& manager) {
        if (!manager._backgroundSound) return;
        // Decided when the reward arrives, not when the button was pressed, so music started or
        // stopped during the ad is taken as it is then.
        if (manager._backgroundSound->isPlaying())
        manager._backgroundSound->Pause();
        else
        manager._backgroundSound->Play();
    });
}

// ---- Truck offer ----

void GameManager::Reshuffle() {
    vehicleShuffle.clear();
    for (int i = 0; i < static_cast<int>(_playerTrucks.size()); ++i) vehicleShuffle.push_back(i);
    const size_t count = vehicleShuffle.size();
    // A Fisher-Yates shuffle: each place swaps with itself or a later one, which makes every order
    // equally likely. With no trucks the loop body never runs, so count - 1 cannot wrap around.
    for (size_t i = 0; i < count; ++i) {
        std::uniform_int_distribution<size_t> pick(i, count - 1);
        std::swap(vehicleShuffle[i], vehicleShuffle[pick(shuffleRandom_)]);
    }
    shuffleIndex = 0;
}

// Offers the truck at shuffleIndex, which moves on only when SpawnVehicleByIndex puts a truck in
// place; after ClosePopup the same truck is offered again. With 3 trucks the third swap takes the
// index to 3, and the next offer reshuffles. The truck being driven is part of the shuffle too.
void GameManager::ShowRandomVehiclePopup() {
    if (vehicleShuffle.empty() || shuffleIndex < 0 || shuffleIndex >= static_cast<int>(vehicleShuffle.size())) Reshuffle();
    if (!vehicleShuffle.empty()) {
        selectedVehicleIndex = vehicleShuffle[static_cast<size_t>(shuffleIndex)];
        // A truck without a picture keeps the one shown before. The panel opens in any case.
        if (vehicleDisplayImage && selectedVehicleIndex < static_cast<int>(vehicleImages.size()))
            vehicleDisplayImage->sprite = vehicleImages[static_cast<size_t>(selectedVehicleIndex)];
    }
    Show(_vehiclePopupPanel, true);
}

// Turning the offer down leaves shuffleIndex and the stored truck as they were.
void GameManager::ClosePopup() {
    PlayClickSound();
    Show(_vehiclePopupPanel, false);
    Show(_driveControls, true);
    if (LevelAds* ads = Ads()) ads->StartRuntimeCommercial();
}

void GameManager::SelectVehicleWithReward() {
    PlayClickSound();
    // The swap does not wait for the ad: the offer is the player's either way.
    if (LevelAds* ads = Ads()) ads->ShowRewardedAds({}, {});
    SpawnVehicleByIndex(selectedVehicleIndex);
}

void GameManager::SpawnVehicleByIndex(int newIndex) {
    // Done before the index is checked, so that a bad index still brings the player back to
    // driving.
    Show(_vehiclePopupPanel, false);
    Show(_driveControls, true);
    // Storing an index with no truck would leave this level, and every later one, without a truck.
    if (!Truck(newIndex)) {
        engine::Debug::LogError("GameManager: SpawnVehicleByIndex " + std::to_string(newIndex) + ": no such truck; keeping truck " +
                                std::to_string(currentTruck));
        return;
    }
    // Read before the new index is stored below. Afterwards StoredTruck would name the new truck,
    // and the old one would stay active with its load.
    const int old = StoredTruck();
    currentLevel = StoredLevel();
    ShowInTruckLoad(old, currentLevel, false);
    if (engine::GameObject* oldTruck = Truck(old)) {
        oldTruck->SetActive(false);
        if (auto* body = oldTruck->GetComponent<engine::Rigidbody>()) body->SetInterpolation(engine::RigidbodyInterpolation::None);
    }
    shuffleIndex += 1;
    // currentVehicle holds the name of the store key, not an index.
    engine::Prefs().writeInt(currentVehicle, newIndex);
    engine::Prefs().flush();
    RegisterTrucks();
    // Driving starts in the new truck: its driver takes the cab as the engine starts.
    StartDrivingTruck(newIndex);
    if (auto* body = BodyOf(newIndex)) body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    // The load hidden in the old truck for this level appears in the new one, so a swap does not
    // lose the goods.
    ShowInTruckLoad(newIndex, currentLevel, true);
    if (LevelAds* ads = Ads()) ads->StartRuntimeCommercial();
}

// ---- Interstitial countdown ----

void GameManager::ShowGpInterstitial() { StartRoutine(InterstitialCountdown()); }

engine::Routine GameManager::InterstitialCountdown() {
    _currentTime = _countdownDuration;
    Show(_adPanelPopup, true);
    Play(_beep);
    while (_currentTime > 0.0f) {
        _currentTime -= engine::Time::deltaTime;
        // The bar runs from full to empty: 2 of 5 seconds left gives 0.4. The test avoids dividing
        // by zero.
        if (_Fillbar && _countdownDuration > 0.0f) _Fillbar->SetFillAmount(_currentTime / _countdownDuration);
        // Rounded up, so 4.2 seconds left shows 5 and 0.3 shows 1; 0 appears only once the time is
        // used up.
        if (_countdownText) _countdownText->text = std::to_string(static_cast<int>(std::ceil(_currentTime)));
        co_await engine::Wait::NextFrame();
    }
    Stop(_beep);
    // Released before the ad: a held pedal would keep the truck driving behind it.
    for (const auto& button : {_rightButton, _lefttButton, _raceButton, _brakeButton})
        if (button) button->Release();
    if (LevelAds* ads = Ads()) ads->ShowInterstitial();
    // Measured in real time, so the popup is cleared even if the time scale is 0 while the ad
    // shows.
    co_await engine::Wait::Realtime(0.5);
    if (_Fillbar) _Fillbar->SetFillAmount(0.0f);
    if (_countdownText) _countdownText->text = "";
    Show(_adPanelPopup, false);
}

// The method's signature picks the publish overload: OnLevelUnlockReward and SpawnVehicleByIndex
// take a number, the others nothing.
void GameManager::registerOfferOperations() {
    publish("ClaimDoubleReward", &GameManager::ClaimDoubleReward);
    publish("SkipLevel", &GameManager::SkipLevel);
    publish("ToggleMusic", &GameManager::ToggleMusic);
    publish("ShowRandomVehiclePopup", &GameManager::ShowRandomVehiclePopup);
    publish("SelectVehicleWithReward", &GameManager::SelectVehicleWithReward);
    publish("ClosePopup", &GameManager::ClosePopup);
    publish("ShowGpInterstitial", &GameManager::ShowGpInterstitial);
    publish("OnLevelUnlockReward", &GameManager::OnLevelUnlockReward);
    publish("SpawnVehicleByIndex", &GameManager::SpawnVehicleByIndex);
}
