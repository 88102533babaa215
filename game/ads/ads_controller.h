// The ad controller: the one persistent object every ad request passes through, over AdMob and MAX.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_events.h"
#include "game/core/notification.h"

class AdmobManager;
class MaxMediation;

// The optional "no internet" check of the controller.
struct internetCheck {
    bool repeatCheck = false;
    float intervalMinutes = 5.0f;  // minutes of real time between checks; designer range 0.1 to 60
    engine::Ref<engine::GameObject> panel;  // the "no internet" panel
};

// The loading countdown panel shown before a full-screen ad, and its per-call options.
struct _loadingAdStuff {
    bool ShowLoadingBar = false;       // a filling bar instead of the number countdown
    bool ShowWhenLoaded = false;       // end the countdown as soon as the awaited ad is ready
    bool ShowBackground = true;        // the full-screen background during the countdown
    bool PauseTimeScale = true;        // time scale 0 during the countdown
    bool PauseAudioListerner = false;  // global audio volume 0 during the countdown
    int _CountdownTime = 3;            // whole seconds of real time
    engine::Ref<engine::GameObject> _Timer_Panel;
    engine::Ref<engine::GameObject> _FullScreenBackGround;
    engine::Ref<engine::Text> _CountdownDisplay;
    engine::Ref<engine::GameObject> LoadingType_Integer;
    engine::Ref<engine::GameObject> LoadingType_Bar;
    engine::Ref<engine::Slider> Loading_Bar;  // 0..1
    // Black image behind the banner areas while a full-screen ad runs.
    engine::Ref<engine::GameObject> BlackBackgroundImageForBanners;
};

// The game's own cookie-consent panel (driven by the AdMob manager).
struct _cookieConsent {
    engine::Ref<engine::GameObject> consentPanel;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
};

class AdsController : public engine::Component {
public:
    // Class-wide members, shared by both network managers and the placement layer.
    static inline engine::Ref<AdsController> Instance;
    static inline Notification FullScreenAd_Shown;   // raised just before a full-screen ad is shown
    static inline Notification FullScreenAd_Closed;  // raised when a full-screen ad closes or fails to show
    static inline Notification OnInterstitialClosedAction;  // after an interstitial of either network closes
    static inline bool showingAppOpen = false;       // an app-open ad is on screen

    // Settings (scene data) and state, in declaration order.
    bool TestMode = true;    // copied into both managers at creation: test units, test consent
    bool DebugMode = false;  // every status line of the controller and both managers
    bool CheckInternetConnectivity = false;
    internetCheck InternetCheck;
    engine::RoutineHandle loop;  // the repeating internet check while it runs
    bool _appOpenCooldownActive = false;     // no app-open ad while set
    float _appOpenCooldownDuration = 0.5f;   // seconds of real time after a full-screen ad ends
    engine::Ref<AdmobManager> _admobManager;
    engine::Ref<MaxMediation> _maxMediation;
    std::vector<AdNetwork> adPriority;       // order tried by the all-networks operations
    _loadingAdStuff _LoadingAdStuff;
    bool _adsRemoved = false;     // mirrors "AdsRemoved": non-rewarded ads off
    bool _adsRemovedAll = false;  // mirrors "AdsRemovedAll": every ad off
    _cookieConsent _CookieConsent;
    // The panel options as configured, captured at creation; "reset options" copies them back.
    bool ShowLoadingBar_Defualt = false;
    bool ShowWhenLoaded_Defualt = false;
    bool ShowBackground_Defualt = true;
    bool PauseTimeScale_Defualt = true;
    bool PuaseAudioListerner_Defualt = false;
    bannerAdEvents BannerAdEvents;
    interstitialAdEvents InterstitialAdEvents;
    rewardedAdEvents RewardedAdEvents;
    rewardedInterstitialAdEvents RewardedInterstitialAdEvents;
    appOpenAdEvents AppOpenAdEvents;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // AdMob. `index` is a slot of the AdMob manager's configured units of that format.
    void LoadBannerAd_Admob(int index);
    void ShowBannerAd_Admob(int index);
    void HideBannerAd_Admob(int index);
    void DestroyBannerAd_Admob(int index);
    void HideAllBanners_Admob();
    void ShowInterstitialAd_Admob(int index);
    void ShowInterstitialAd_Loading_Admob(int index, AdCallback AfterAdCalled = {});
    void ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                                 bool pausetimescale, bool pauseAudioListerner, AdCallback AfterAdCalled);
    void ShowRewardedAd_Admob(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedAd_Loading_Admob(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale, bool pauseAudioListerner, AdCallback _reward,
                                             AdCallback AfterAdCalled);
    void ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                             bool pausetimescale, bool pauseAudioListerner, AdCallback _reward,
                                             AdCallback _failed, AdCallback AfterAdCalled);
    void ShowRewardedInterstitialAd_Admob(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedInterstitialAd_Loading_Admob(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                         bool showbackground, bool pausetimescale, AdCallback _reward,
                                                         AdCallback _failed = {});

    // MAX.
    void ShowBannerAd_Max(int index);
    void HideBannerAd_Max(int index);
    void DestroyBannerAd_Max(int index);
    void HideAllBanners_Max();
    void ShowInterstitialAd_Max(int index);
    void ShowInterstitialAd_Loading_Max(int index, AdCallback AfterAdCalled = {});
    // The audio argument is accepted and ignored.
    void ShowInterstitialAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                               bool pausetimescale, bool pauseAudioListerner);
    void ShowRewardedAd_Max(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedAd_Loading_Max(int index, AdCallback _reward, AdCallback _failed = {}, AdCallback AfterAdCalled = {});
    void ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, AdCallback _reward, AdCallback _failed = {});
    // The ungated form of ShowRewardedAd_Loading_Max_Custom.
    void ShowRewarded_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                         bool pausetimescale, AdCallback _reward, AdCallback _failed);
    void ShowDebugger_Max();

    // All networks, in `adPriority` order (the game itself does not call them).
    void ShowInterstitialAd_All(int index);
    void ShowInterstitialAd_Loading_All(int index);
    void ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                               bool pausetimescale);
    void ShowRewardedAd_All(int index, AdCallback reward, AdCallback failed = {});
    void ShowRewardedAd_Loading_All(int index, AdCallback _reward, AdCallback _failed = {});
    void ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded, bool showbackground,
                                           bool pausetimescale, AdCallback _reward, AdCallback _failed = {});

    // Removal flags (saved as "AdsRemoved" / "AdsRemovedAll", flushed) and the rest.
    void RemoveAds_ExceptRewarded();
    void RemoveAds_All();
    void RevokeAds();
    void HideAllBanners_ALL();
    void Check();  // one internet check
    void Test_ShowReward_Max();
    void Test_ShowRewardedAd_Loading_Max();
    void Test_ShowReward_All(int index);
    void Test_ShowRewardedAd_Loading_All(int index);
    void scenechange();  // loads the scene with build index 1

    // Writes "###AdsController### " + text when DebugMode is on; `errorLog` has no effect.
    void PrintStatus(std::string_view text, bool errorLog = false) const;

    // Shows or hides the black image behind the banners, when the scene assigned one.
    void SetBlackBannerBackground(bool shown);
    // A manager's full-screen ad ended (closed or failed to show): raises FullScreenAd_Closed,
    // then hides the black banner background when the panel's ShowBackground is set.
    static void CloseFullScreenAd(const engine::Ref<AdsController>& controller);

    // True between a full-screen ad's FullScreenAd_Shown and its FullScreenAd_Closed, of either
    // network. A cool-down that ends while another ad is up leaves the app-open flag set.
    bool FullScreenAdOnScreen() const { return fullScreenAdsOnScreen_ > 0; }

    // Countdown bookkeeping (read by tests): countdowns running now.
    int countdownsRunning() const { return countdownsRunning_; }

private:
    enum class Countdown { AdmobInterstitial, AdmobRewarded, AdmobRewardedInterstitial, MaxInterstitial, MaxRewarded,
                           AllInterstitial, AllRewarded };
    struct CountdownRequest {
        Countdown kind;
        int index;
        AdCallback reward, failed, after;
        // The panel options in force when the countdown began; a later call may change the
        // shared record while this one still runs.
        bool showLoadingBar = false, showWhenLoaded = false, showBackground = true, pauseTimeScale = true,
             pauseAudio = false;
    };

    bool GateRemoved() const;     // R
    bool GateRemovedAll() const;  // RA
    bool GateCoolDownAdmob() const;  // CA
    bool GateCoolDownMax() const;    // CM
    // Whether the manager reference is set; when not, "… Script's Reference is not Added in
    // AdsController " is written.
    bool HasAdmobManager() const;
    bool HasMaxManager() const;
    // The MAX manager has banner units; else "Simple_BannerAdUnit is Null" (the manager is set).
    bool MaxBannersConfigured() const;
    // The manager is set, has banner units and `index` is one of them.
    bool MaxBannerSlot(int index) const;
    void ResetOptions();
    void SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale);
    void RewardedSelectionAdmob(int index, AdCallback _reward, AdCallback _failed);
    void ShowInterstitialMaxInner(int index);
    bool MaxInterstitialReady(int index) const;
    bool MaxRewardedReady(int index) const;
    bool AdmobInterstitialReady(int index) const;
    bool AdmobRewardedReady(int index) const;
    bool AdmobRewardedInterstitialReady(int index) const;
    bool AwaitedAdReady(Countdown kind, int index) const;
    void RequestAwaitedLoads(Countdown kind, int index);
    void ShowAfterCountdown(const CountdownRequest& request);
    void StartCountdown(CountdownRequest request);
    static engine::Routine CountdownRoutine(engine::Ref<AdsController> self, CountdownRequest request);
    static engine::Routine LoadingBarRoutine(engine::Ref<AdsController> self, bool showBackground);
    static engine::Routine RepeatCheckRoutine(engine::Ref<AdsController> self);
    void RegisterOperations();

    // Fields derived at run time, never saved.
    int countdownsRunning_ = 0;             // countdowns whose pause is still in effect
    float timeScaleBeforeCountdowns_ = 1;   // the scale the first running countdown found
    int fullScreenAdsOnScreen_ = 0;         // shown and not yet closed, both networks
    NotificationSubscription shownLog_, closedLog_;
};
