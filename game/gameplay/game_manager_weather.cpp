// GameManager: sun, storm and rain: the sky, the sun light, the rain sound, the truck's effects and the buttons.
#include "game/gameplay/game_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/image.h"
#include "game/core/pref_keys.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/truck_info.h"

namespace {

// Switches the level between sun, storm and rain by setting the skybox, the sun light, the rain
// sound, the current truck's effects and the look of the three buttons. ApplyWeatherAtStart
// restores the stored choice, while the RewardAd methods and ChangeWeather send storm and rain
// through a rewarded offer until their unlock key holds 1. Sun, Lightning and Rain work as toggles
// on sunCount, lightCount and rainCount; ApplyStorm and ApplyRain switch on without a toggle. Each
// change also raises weatherChanges_.
constexpr size_t kRainEffect = 0;
constexpr size_t kStormEffect = 1;
constexpr float kOnAlpha = 0.5f;  // a weather button's look while its weather is on
constexpr float kOffAlpha = 1.0f;

// The suffixes 2 and 3 match the stored CurrentWeather values for storm and rain, but
// ChangeWeather takes 1 and 2 for the same two.
const std::string kStormUnlockedKey = PrefKeys::Indexed(PrefKeys::WeatherModePrefix, 2);
const std::string kRainUnlockedKey = PrefKeys::Indexed(PrefKeys::WeatherModePrefix, 3);

void SetAlpha(const engine::Ref<engine::Image>& button, float alpha) {
    if (button) button->color.a = alpha;
}

// A weather button's first child is its lock badge, shown while that weather still needs an ad.
void HideLockBadge(const engine::Ref<engine::Image>& button) {
    if (button && button->transform().childCount() > 0) button->transform().GetChild(0).gameObject().SetActive(false);
}

void ShowEffect(engine::GameObject* effect, bool shown) {
    if (effect) effect->SetActive(shown);
}

}  // namespace

engine::GameObject* GameManager::WeatherEffect(int truck, size_t which) const {
    TruckInfo* info = TruckInfoOf(truck);
    // A truck without info or with a short list gives null, which ShowEffect accepts: with one
    // entry, rain (0) is found and storm (1) is null.
    if (!info || which >= info->truckWeathers.size()) return nullptr;
    return info->truckWeathers[which].get();
}

// Shared by storm and rain. With fewer than two skyboxes the sky stays as it is, but the sun light
// still drops to 0.
void GameManager::SetStormSky() {
    if (TotalSkybox.size() > 1) engine::RenderSettings::active() = TotalSkybox[1];
    if (Directionlight) Directionlight->intensity = 0.0f;
}

void GameManager::ApplyWeatherAtStart() {
    auto& prefs = engine::Prefs();
    HideLockBadge(_sunButton);
    if (prefs.readInt(kStormUnlockedKey, 0) == 1) HideLockBadge(_lightButton);
    if (prefs.readInt(kRainUnlockedKey, 0) == 1) HideLockBadge(_rainButton);
    // A stored 3 starts rain, 2 storm and 1 sun; 0, also the value read when nothing is stored,
    // changes nothing.
    switch (prefs.readInt(PrefKeys::CurrentWeather, 0)) {
        case 3: Rain(); break;
        case 2: Lightning(); break;
        case 1: Sun(); break;
        default: break;  // the scene's own sky and light stay
    }
}

void GameManager::Sun() {
    ++weatherChanges_;
    const int t = StoredTruck();
    isRain = isLightning = false;
    Stop(_rainSound);
    if (!TotalSkybox.empty()) engine::RenderSettings::active() = TotalSkybox[0];
    if (Directionlight) Directionlight->intensity = 1.0f;
    if (TruckInfo* info = TruckInfoOf(t))
        for (const auto& effect : info->truckWeathers) Show(effect, false);
    // Sky, light and effects are already set, so this toggle affects only the counts and button
    // looks: a first press from 0 dims the sun button and resets the other two, a second press
    // only restores the sun button.
    if (sunCount != 0) {
        sunCount = 0;
        SetAlpha(_sunButton, kOffAlpha);
    } else {
        sunCount = 1;
        SetAlpha(_sunButton, kOnAlpha);
        lightCount = 0;
        SetAlpha(_lightButton, kOffAlpha);
        rainCount = 0;
        SetAlpha(_rainButton, kOffAlpha);
    }
}

void GameManager::Lightning() {
    ++weatherChanges_;
    const int t = StoredTruck();
    // Storing 1 here records the unlock when an offer's reward calls this method, so the next
    // LightningRewardAd runs it directly.
    engine::Prefs().writeInt(kStormUnlockedKey, 1);
    SetStormSky();
    isLightning = true;
    engine::GameObject* storm = WeatherEffect(t, kStormEffect);
    ShowEffect(storm, true);
    // The count tells whether this press turns storm on or off: from 0 it becomes 1 and the effect
    // stays shown, from 1 it returns to 0 and the effect is hidden again.
    if (lightCount != 0) {
        lightCount = 0;
        SetAlpha(_lightButton, kOffAlpha);
        ShowEffect(storm, false);
        HideLockBadge(_lightButton);
    } else {
        lightCount = 1;
        SetAlpha(_lightButton, kOnAlpha);
        ShowEffect(storm, true);
        HideLockBadge(_lightButton);
        sunCount = 0;
        SetAlpha(_sunButton, kOffAlpha);
    }
}

void GameManager::Rain() {
    ++weatherChanges_;
    const int t = StoredTruck();
    engine::Prefs().writeInt(kRainUnlockedKey, 1);
    SetStormSky();
    isRain = true;
    Play(_rainSound);
    HideLockBadge(_sunButton);
    engine::GameObject* rain = WeatherEffect(t, kRainEffect);
    if (rainCount != 0) {
        rainCount = 0;
        SetAlpha(_rainButton, kOffAlpha);
        ShowEffect(rain, false);
        HideLockBadge(_rainButton);
    } else {
        rainCount = 1;
        SetAlpha(_rainButton, kOnAlpha);
        ShowEffect(rain, true);
        HideLockBadge(_rainButton);
        sunCount = 0;
        SetAlpha(_sunButton, kOffAlpha);
    }
}

void GameManager::SunRewardAd() {
    PlayClickSound();
    Sun();
}

void GameManager::LightningRewardAd() {
    PlayClickSound();
    if (engine::Prefs().readInt(kStormUnlockedKey, 0) == 1) {
        Lightning();
        return;
    }
    ShowRewardedOffer(LevelAds::Get(), [](GameManager& manager) { manager.Lightning(); });
}

void GameManager::RainRewardAd() {
    PlayClickSound();
    if (engine::Prefs().readInt(kRainUnlockedKey, 0) == 1) {
        Rain();
        return;
    }
    ShowRewardedOffer(LevelAds::Get(), [](GameManager& manager) { manager.Rain(); });
}

// Unlike Lightning, this reads no toggle, so choosing storm twice through ChangeWeather shows it
// both times.
void GameManager::ApplyStorm() {
    ++weatherChanges_;
    engine::Prefs().writeInt(kStormUnlockedKey, 1);
    SetStormSky();
    isLightning = true;
    SetAlpha(_lightButton, kOnAlpha);
    ShowEffect(WeatherEffect(StoredTruck(), kStormEffect), true);
    HideLockBadge(_lightButton);
    SetAlpha(_sunButton, kOffAlpha);
}

void GameManager::ApplyRain() {
    ++weatherChanges_;
    engine::Prefs().writeInt(kRainUnlockedKey, 1);
    SetStormSky();
    isRain = true;
    Play(_rainSound);
    SetAlpha(_rainButton, kOnAlpha);
    ShowEffect(WeatherEffect(StoredTruck(), kRainEffect), true);
    HideLockBadge(_rainButton);
    sunCount = 0;
    SetAlpha(_sunButton, kOffAlpha);
}

void GameManager::ChangeWeather(int index) {
    PlayClickSound();
    ++weatherChanges_;
    const int t = StoredTruck();
    // Both effects go off before the unlock check, so choosing a locked weather has already hidden
    // them when the offer is shown.
    SetAlpha(_lightButton, kOffAlpha);
    ShowEffect(WeatherEffect(t, kStormEffect), false);
    SetAlpha(_rainButton, kOffAlpha);
    ShowEffect(WeatherEffect(t, kRainEffect), false);

    auto choose = [&](const std::string& unlockedKey, void (GameManager::*apply)()) {
        if (engine::Prefs().readInt(unlockedKey, 0) == 1) {
            (this->*apply)();
            return;
        }
        // The reward may run after ChangeWeather has returned, so the callback copies the method
        // pointer and holds no reference to locals.
        ShowRewardedOffer(LevelAds::Get(), [apply](GameManager& manager) { (manager.*apply)(); });
    };
    switch (index) {
        case 2: choose(kRainUnlockedKey, &GameManager::ApplyRain); break;
        case 1: choose(kStormUnlockedKey, &GameManager::ApplyStorm); break;
        case 0: Sun(); break;
        default: break;
    }
}

void GameManager::registerWeatherOperations() {
    publish("Sun", &GameManager::Sun);
    publish("Lightning", &GameManager::Lightning);
    publish("Rain", &GameManager::Rain);
    publish("SunRewardAd", &GameManager::SunRewardAd);
    publish("LightningRewardAd", &GameManager::LightningRewardAd);
    publish("RainRewardAd", &GameManager::RainRewardAd);
    publish("ChangeWeather", &GameManager::ChangeWeather);
}
