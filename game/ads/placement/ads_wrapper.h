// The placement layer: picks the ad network for each placement and runs the screens around the ads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/core/ad_events.h"
#include "game/core/event_bus.h"
#include "game/core/singleton.h"
#include "game/core/notification.h"

namespace Tolvek::Advertisement {

// A caller's optional no-argument callback; an empty one is skipped.
using Behaviour = std::function<void()>;

// Game and menu code reach it through GetInstance() and skip the call when it is absent. It never
// talks to an ad SDK itself: every request goes through the ad controller. All operations run on
// the main thread. Every screen routine owns a slot; starting an operation stops the routine in
// its slot first, so the earlier caller's Behaviour is then never run.
class AdsWrapper : public Tolvek::Singleton::SingletonPresistent<AdsWrapper> {
public:
    static constexpr const char* TypeName = "AdsWrapper";

    // --- Screens (scene set-up). Each is shown together with loadingCanvas. ---
    engine::Ref<engine::GameObject> loadingCanvas;  // the overlay that hosts every screen below
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> loadingTextPanel;
    engine::Ref<engine::GameObject> commercialBreakPanel;
    engine::Ref<engine::GameObject> loadingCountPanel;
    engine::Ref<engine::Text> loadingCountText;
    engine::Ref<engine::GameObject> fillerLoadingPanel;
    engine::Ref<engine::Image> fillerImage;
    engine::Ref<engine::Text> fillerProgressText;
    // Shown when the ad-free filler starts and left shown: it only holds simpleFillerLoadingPanel.
    engine::Ref<engine::GameObject> simpleFillerPanel;
    engine::Ref<engine::GameObject> simpleFillerLoadingPanel;
    engine::Ref<engine::Image> simpleFillerImage;
    engine::Ref<engine::Text> simpleFillerProgressText;
    engine::Ref<engine::GameObject> adNotAvailable;
    engine::Ref<engine::GameObject> noInternetPanel;
    engine::Ref<engine::Button> openSettingsButton;

    // --- Timing, in seconds. ---
    float countdownTime = 3;            // pre-commercial countdown; its whole seconds count
    float adAfterSeconds = 60;          // runtime-commercial interval in scaled game time; remote record 19
    float interstitialCooldown = 60;    // remote record 0; the copies in the network managers gate the ads
    float fillerLoadingTotalDuration = 2.5f;       // real time
    float fillerLoadingAdTriggerFraction = 0.5f;   // of the total, when the interstitial is asked for
    float simpleFillerLoadingTotalDuration = 5;    // scaled game time
    float checkInterval = 5;            // between connectivity checks, scaled game time
    static constexpr float INITIAL_DELAY = 1.0f;   // before the first check, scaled game time

    // --- Run-time state. ---
    float currentTime = 0;  // remaining countdown seconds (real time)
    engine::RoutineHandle runtimeInterstitial;      // the runtime-commercial timer
    engine::RoutineHandle countDownInterstitial;    // the 3-2-1 countdown
    engine::RoutineHandle commercialBreakRoutine;   // both kinds of commercial break
    engine::RoutineHandle loadingPanelRoutine;
    engine::RoutineHandle loadingWithTextRoutine;
    engine::RoutineHandle fillerLoadingRoutine;
    engine::RoutineHandle simpleFillerLoadingRoutine;
    engine::RoutineHandle rewardAdLoadingRoutine;

    std::shared_ptr<Tolvek::Events::EventBinding<OnStopRuntimeCommercial>> stopRuntimeCommercialEventBinding;
    // Never set; disabling deregisters them as empty references, which does nothing.
    std::shared_ptr<Tolvek::Events::EventBinding<OnEnterLeftSidedAd>> enterLeftSidedAdEventBinding;
    std::shared_ptr<Tolvek::Events::EventBinding<OnExitLeftSidedAd>> exitLeftSidedAdEventBinding;

    bool isCheckingInternet = false;  // remote flag "CheckInternet", taken on each configuration update
    float lastCheckTime = 0;          // scaled game time since launch of the last check
    bool isChecking = false;          // guards re-entry of a check

    // --- Remote configuration and banners. ---
    // Copies the cool-down, the commercial interval and the app-open switches into the managers.
    void RemoteConfig();
    void ShowTopBanners();
    void HideTopBanners();
    void ShowTopAdaptive();        // slot 3, AdMob first
    void HideTopAdaptive();
    void ShowSmallBannerTopLeft();  // slot 1, MAX first
    void HideSmallBannerTopLeft();
    void ShowSmallBannerTopRight();  // slot 0, MAX first
    void HideSmallBannerTopRight();
    void ShowMediumBannerBottomLeft();  // slot 2, MAX first
    void HideMediumBannerBottomLeft();
    void HideAllBanners();  // every banner of both networks, no flags asked

    // --- Interstitials and their screens. ---
    // True when the player has unlocked the remove-ads item ("AdsRemovedInit" = 1).
    bool RemoveInterstitialAd() const;
    // The interstitial gate: the serving network's cool-down is on and has run out.
    bool CanShowInterstitialLoading() const;
    void ShowInterstitial();  // slot 0, MAX first, unless removed
    // Loading screen for 1.5 s real time, the ad, 0.5 s more, then behaviour. Offline: behaviour at once.
    void ShowInterstitialWithLoadingPanel(Behaviour behaviour = {});
    // Text loading screen for 1.5 s real time, the ad, then behaviour. Offline: behaviour at once.
    void ShowInterstitialWithLoadingText(Behaviour behaviour = {});
    // Gated filler bar over fillerLoadingTotalDuration real seconds with the ad at the trigger
    // fraction; sets the time scale to 1. Refused or offline: behaviour at once, no screen.
    void ShowInterstitialWithFillerLoading(Behaviour behaviour = {});
    // Ad-free filler bar over simpleFillerLoadingTotalDuration scaled seconds; sets the time scale to 1.
    void ShowFillerLoading(Behaviour behaviour = {});
    // Gated break screen for `_duration` real seconds, the ad at `triggerTime` × `_duration`.
    void ShowCommercialBreakInterstitial(Behaviour behaviour, float _duration, float triggerTime);
    void ShowCommercialBreakWithCooldown(Behaviour behaviour = {});
    // Ungated 3 s break that runs `ad` at 2.25 s instead of an interstitial.
    void ShowCommercialBreak(Behaviour ad, Behaviour behaviour = {});
    // 3-2-1 countdown in real time, then a 2.5 s break with the ad at 1.875 s. Behaviour runs once
    // when the break starts and once when it ends. Refused or offline: behaviour at once.
    void ShowInterstitialWithLoadingCount(Behaviour behaviour = {});

    // --- Runtime commercial. ---
    // (Re)starts the timer: after adAfterSeconds of scaled game time, the countdown and break.
    // Refused in the scenes with build index 0 and 1 (the old timer is still stopped).
    void StartRuntimeCommercial();
    // Stops the timer; a countdown or break already on screen goes on.
    void StopRuntimeCommercial();

    // --- Rewarded placements. ---
    // Offline: noInternet at once. Else MAX first on "ShowReward_MAX" / "ShowReward_ADMOB"; neither
    // on: nothing at all, no callback.
    void ShowRewardedAds(Behaviour reward, Behaviour noInternet, Behaviour notAvailable);
    // As above without the reachability test.
    void ShowRewardedAds(Behaviour reward, Behaviour notAvailable);
    // The controller's loading-countdown variants.
    void ShowRewardedAdsLoading(Behaviour reward, Behaviour noInternet, Behaviour notAvailable);
    void ShowRewardedAdsLoading(Behaviour reward, Behaviour notAvailable);
    // Asks for a rewarded ad without callbacks and runs behaviour 0.75 s of real time later.
    void ShowRewardedAdsWithLoadingPanel(Behaviour behaviour = {});
    // The notice for 2 s of real time; overlapping calls each hide it at their end.
    void ShowAdNotAvailable();

    // --- Reachability helpers and the connectivity watch. ---
    static bool IsInternetReachable();
    void InternetReachability(Behaviour withInternet);
    void InternetReachability(Behaviour withInternet, Behaviour withoutInternet);
    void InternetReachability(engine::Routine withInternet, Behaviour withoutInternet);
    void InternetReachability(Behaviour withInternet, engine::Routine withoutInternet);
    void InternetReachability(engine::Routine withInternet, engine::Routine withoutInternet);
    // One check: the no-internet screen is up exactly while the device has no network.
    void CheckInternetConnection();
    // The system's Wi-Fi settings, once the fine-location permission is granted; asks for it first.
    void OpenWifiSettings();

    // --- Analytics forwarding; dropped while offline or without the handler. ---
    void FirebaseLog(const std::string& message);
    void FirebaseLog(const std::string& message1, const std::string& message2, const std::string& message3);
    void FirebaseLogGroup(const std::string& eventName, int totalParameters, const std::vector<std::string>& parameterName,
                          const std::vector<std::string>& parameterValue);

    // Engine hooks.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

protected:
    void OnSingletonAwake() override;

private:
    engine::Ref<AdsWrapper> self() { return engine::Ref<AdsWrapper>(this); }
    // Stops the routine in `slot` and starts `routine` there.
    void RestartIn(engine::RoutineHandle& slot, engine::Routine routine);
    // The handler of OnStopRuntimeCommercial: takes the countdown off the screen.
    void StopCountdownOnEvent();
    // Attaches OpenWifiSettings to the settings button once.
    void BindSettingsButton();
    void RegisterOperations();

    // Routine bodies. They hold a handle to the wrapper, never `this`.
    static engine::Routine LoadingPanelRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine LoadingTextRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine FillerLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine SimpleFillerLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine CommercialBreakLoop(engine::Ref<AdsWrapper> self, float duration, float trigger, Behaviour ad,
                                               Behaviour behaviour);
    static engine::Routine CountdownRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine RuntimeCommercialTimer(engine::Ref<AdsWrapper> self, float delay);
    static engine::Routine RewardAdLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour);
    static engine::Routine AdNotAvailableRoutine(engine::Ref<AdsWrapper> self);
    static engine::Routine FirstCheckRoutine(engine::Ref<AdsWrapper> self);

    // Subscriptions held while enabled.
    NotificationSubscription remoteConfigUpdated_;
    NotificationSubscription interstitialClosed_;
    bool settingsButtonBound_ = false;  // derived: the click handler is attached
};

}  // namespace Tolvek::Advertisement
