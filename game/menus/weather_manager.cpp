// Weather selection: the lock badges, the rewarded unlocks and the start of the level with its
// interstitial over the loading screen.
#include "game/menus/weather_manager.h"

#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "game/core/pref_keys.h"
#include "game/menus/menu_ads.h"
#include "engine/ui/button_shine.h"
#include "game/menus/marker_pulse.h"

namespace {

// Takes a weather choice from button to loading screen. RewardAds remembers the number and either
// goes straight on, when its stored key is 1, or asks for a rewarded ad whose success callback
// unlocks it. Both routes store the choice and meet in ShowLoadingPanel, which also starts the
// interstitial delay. The stored keys are the only record of unlocks, and DrawButtons rereads them
// each time the panel is enabled.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.weather_manager", [] { WeatherManager::Instance = {}; });

std::string WeatherKey(int weather) { return PrefKeys::Indexed(PrefKeys::WeatherModePrefix, weather); }

}  // namespace

void WeatherManager::Awake() {
    if (!Instance) Instance = engine::Ref<WeatherManager>(this);
    RegisterOperations();
}

void WeatherManager::OnDestroy() {
    if (Instance.get() == this) Instance = {};
}

void WeatherManager::OnEnable() {
    auto& prefs = engine::Prefs();
    // Seeds weather 1 as unlocked only when its key is absent. This must come before DrawButtons,
    // or the first opening would show it locked.
    if (!prefs.contains(WeatherKey(1))) prefs.writeInt(WeatherKey(1), 1);
    DrawButtons();
}

void WeatherManager::DrawButtons() {
    auto& prefs = engine::Prefs();
    for (size_t k = 0; k < _weathers.size(); ++k) {
        const auto& button = _weathers[k];
        if (!button) continue;
        engine::GameObject& object = button->gameObject();
        // Vector positions start at 0 and weathers at 1, so entry 0 reads the key of weather 1. A
        // missing key reads as 0, meaning locked.
        const bool unlocked = prefs.readInt(WeatherKey(int(k) + 1), 0) == 1;
        auto* pulse = object.GetComponent<PingPongPulse>();
        auto* shine = object.GetComponent<engine::ButtonShine>();
        if (unlocked) {
            if (pulse) StartMarkerPulse(*pulse);
            if (shine) shine->Play(true);
        } else {
            if (pulse) StopMarkerPulse(*pulse);
            if (shine) shine->Stop(true);
        }
        // The badge is the opposite of the unlocked state; the count check covers a button without
        // children.
        if (object.transform().childCount() > 0) object.transform().GetChild(0).gameObject().SetActive(!unlocked);
    }
}

void WeatherManager::RewardAds(int index) {
    // Set before the ad because UnlockAndGo takes no argument and reads the number from here
    // afterwards.
    WeatherID = index;
    if (engine::Prefs().readInt(WeatherKey(index), 0) == 1) {
        Go();
        return;
    }
    const engine::Ref<WeatherManager> self(this);
    // Only the first callback unlocks and loads. The other two show a panel and leave the stored
    // keys untouched. Each tests self because the manager may be gone when the ad answers.
    MenuAds::Get().ShowRewardedAds(
        [self] {
            if (self) self->UnlockAndGo();
        },
        [self] {
            if (self && self->_noInternetPanel) self->_noInternetPanel->SetActive(true);
        },
        [self] {
            if (self && self->_noAdPanel) self->_noAdPanel->SetActive(true);
        });
}

void WeatherManager::Go() {
    // The scene name has to be in place before ShowLoadingPanel activates the panel.
    if (_loadingPanel) _loadingPanel->_sceneName = GameplayScene;
    auto& prefs = engine::Prefs();
    prefs.writeInt(WeatherKey(WeatherID), 1);
    prefs.writeInt(PrefKeys::CurrentWeather, WeatherID);
    ShowLoadingPanel();
}

void WeatherManager::UnlockAndGo() {
    if (_loadingPanel) _loadingPanel->_sceneName = GameplayScene;
    // A number outside 1..3 writes no keys, yet the level still loads with the previously stored
    // weather.
    if (WeatherID >= 1 && WeatherID <= 3) {
        auto& prefs = engine::Prefs();
        prefs.writeInt(WeatherKey(WeatherID), 1);
        prefs.writeInt(PrefKeys::CurrentWeather, WeatherID);
    }
    ShowLoadingPanel();
}

void WeatherManager::ShowLoadingPanel() {
    if (_loadingPanel) _loadingPanel->gameObject().SetActive(true);
    StartRoutine(InterstitialTimer());
}

engine::Routine WeatherManager::InterstitialTimer() {
    // Waits in real time, so a paused or slowed game clock does not hold back the interstitial.
    co_await engine::Wait::Realtime(kInterstitialDelay);
    MenuAds::Get().ShowInterstitial();
}

void WeatherManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<WeatherManager> self(this);
    engine::Operations::Register("WeatherManager.RewardAds", owner, 1, [self](const engine::OperationArgs& args) {
        const int index = engine::Operations::Int(args, 0);
        if (self) self->RewardAds(index);
    });
}
