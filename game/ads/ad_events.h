// Shared ad types: the networks, the optional callbacks and the per-format event holders.
#pragma once

#include <functional>

#include "engine/ui/ui.h"

// The two ad networks the controller drives.
enum class AdNetwork { AdMob = 0, Max = 1 };

// An optional no-argument callback of an ad request (reward, failed, AfterAdCalled); an empty
// one counts as none.
using AdCallback = std::function<void()>;

inline void Invoke(const AdCallback& callback) {
    if (callback) callback();
}

// Raises one notification of an event holder: the scene-wired event first, then the code callback.
inline void RaiseAdEvent(const engine::UnityEvent& sceneEvent, const AdCallback& codeCallback) {
    sceneEvent.Invoke();
    Invoke(codeCallback);
}

// Hooks for scene wiring; nothing in the game's code subscribes to them.
struct bannerAdEvents {
    engine::UnityEvent onBanner_Shown, onBanner_Closed, onBanner_Loaded, onBanner_FailedToLoad, onBanner_FailedToShow,
        onBanner_FullScreenDisplayClosed;
    AdCallback OnBanner_Shown, OnBanner_Closed, OnBanner_Loaded, OnBanner_FailedToLoad, OnBanner_FailedToShow,
        OnBanner_FullScreenDisplayClosed;
};

struct interstitialAdEvents {
    engine::UnityEvent onInterstitial_Shown, onInterstitial_Closed, onInterstitial_Loaded, onInterstitial_FailedToLoad,
        onInterstitial_FailedToShow;
    AdCallback OnInterstitial_Shown, OnInterstitial_Closed, OnInterstitial_Loaded, OnInterstitial_FailedToLoad,
        OnInterstitial_FailedToShow;
};

struct rewardedAdEvents {
    engine::UnityEvent onRewarded_Shown, onRewarded_Closed, onRewarded_Loaded, onRewarded_FailedToLoad,
        onRewarded_FailedToShow;
    AdCallback OnRewarded_Shown, OnRewarded_Closed, OnRewarded_Loaded, OnRewarded_FailedToLoad, OnRewarded_FailedToShow;
};

struct rewardedInterstitialAdEvents {
    engine::UnityEvent onRewardedInterstitial_Shown, onRewardedInterstitial_Closed, onRewardedInterstitial_Loaded,
        onRewardedInterstitial_FailedToLoad, onRewardedInterstitial_FailedToShow;
    AdCallback OnRewardedInterstitial_Shown, OnRewardedInterstitial_Closed, OnRewardedInterstitial_Loaded,
        OnRewardedInterstitial_FailedToLoad, OnRewardedInterstitial_FailedToShow;
};

struct appOpenAdEvents {
    engine::UnityEvent onAppOpen_Shown, onAppOpen_Closed, onAppOpen_Loaded, onAppOpen_FailedToLoad,
        onAppOpen_FailedToShow;
    AdCallback OnAppOpen_Shown, OnAppOpen_Closed, OnAppOpen_Loaded, OnAppOpen_FailedToLoad, OnAppOpen_FailedToShow;
};
