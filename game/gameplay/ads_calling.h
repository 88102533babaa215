// AdsCalling: an old scene-side ad facade that buttons and zones may still be bound to. Every
// operation does nothing; the level's ads go through the placement layer.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"

class AdsCalling : public engine::Component {
public:
    static inline engine::Ref<AdsCalling> instance;  // the last one created
    bool isTestingOnPC = false;                       // scene setting, no behaviour

    void ShowBanner_DoubleTopSmall() {}
    void HideBanner_DoubleTopSmall() {}
    void ShowBanner_Adaptive() {}
    void HideBanner_Adaptive() {}
    void ShowBanner_BottomLeftSmall() {}
    void HideBanner_BottomLeftSmall() {}
    void ShowBanner_BottomLeftRect() {}
    void HideBanner_BottomLeftRect() {}
    void HideBanner_All() {}
    void ShowInterstitial() {}
    // Neither callback is ever called: the facade shows no ad.
    void ShowRewardedInterstitial(std::function<void()> /*complete*/) {}
    void ShowRewardedInterstitial(std::function<void()> /*complete*/, std::function<void()> /*failed*/) {}

    void Awake() override;
};
