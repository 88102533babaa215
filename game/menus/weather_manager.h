// The weather-selection panel: sun is free, storm and rain are unlocked once by a rewarded ad;
// choosing one stores it and loads "Gameplay" through the loading panel.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "game/core/splash.h"

class WeatherManager : public engine::Component {
public:
    static inline engine::Ref<WeatherManager> Instance;  // the first one created

    // Button k is weather k + 1; its first child is the lock badge; it carries an engine::ButtonShine
    // and a PingPongPulse.
    std::vector<engine::Ref<engine::Button>> _weathers;
    engine::Ref<engine::GameObject> _noInternetPanel;
    engine::Ref<engine::GameObject> _noAdPanel;
    engine::Ref<Splash> _loadingPanel;  // hidden until used
    int WeatherID = 0;                  // the weather being chosen, 1..3

    static constexpr const char* GameplayScene = "Gameplay";
    static constexpr double kInterstitialDelay = 1.5;  // seconds of real time after the load starts

    // Bound to each weather button with the weather number 1..3.
    void RewardAds(int index);
    // Redraws the buttons from the "WeatherMode" keys.
    void DrawButtons();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Go();
    void UnlockAndGo();
    void ShowLoadingPanel();
    void RegisterOperations();
    static engine::Routine InterstitialTimer();
};
