// The MAX mediation manager: banners, medium rectangles, interstitials, rewarded and app-open ads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/ads/ad_events.h"
#include "game/ads/ad_slots.h"
#include "game/core/notification.h"
#include "sdk/max/max_sdk.h"

class AdsController;

class MaxMediation : public engine::Component {
public:
    enum class _bannerPosition { TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
                                 BottomLeft = 6, BottomCenter = 7, BottomRight = 8 };
    enum class BannerSize { Banner = 0, Adaptive = 1, MediumRectangle = 2 };

    // Unit configuration, one record per slot. Only the Android id is used, trimmed.
    struct _bannerAd {
        std::string ANDROID, IOS;
        _bannerPosition AdPosition = _bannerPosition::TopCenter;
        BannerSize bannerSize = BannerSize::Banner;
        // The SDK position: as configured for Banner and MediumRectangle; an adaptive banner only
        // sits top centre, centred or bottom centre.
        sdk::max::AdViewPosition bannerPosition() const;
    };
    struct _InterstitialAd {
        std::string ANDROID, IOS;
    };
    struct _RewardedAd {
        std::string ANDROID, IOS;
    };
    struct _AppOpenAd {
        std::string ANDROID, IOS;
    };
    struct advanced {
        bool HideAllBannersWhenFullScreenAdShown = false;
        bool OnlyHideTopBannersWhenAppOpenShown = false;
    };
    struct ShowInterstitialOptions {
        bool ShowInterstitialInStart = true;
        bool ShowAtBackgroundForeground = true;
    };

    static constexpr const char* TestBannerId = "MAX-ANDROID-BANNER";
    static constexpr const char* TestInterstitialId = "MAX-ANDROID-INTERSTITIAL";
    static constexpr const char* TestRewardedId = "MAX-ANDROID-REWARDED";
    static constexpr const char* TestAppOpenId = "MAX-ANDROID-APPOPEN";

    // Raised when the SDK has initialised; nothing in the game subscribes to it.
    static inline Notification OnMaxInitialized;

    // Settings (scene data).
    engine::Ref<AdsController> adsController;
    bool StopShowingAdsOnLowEndDevices = false;
    int minRamSize_GB = 1;
    advanced Advanced;
    std::vector<_bannerAd> _BannerAdUnit;
    std::vector<_InterstitialAd> _InterstitialAdUnit;
    std::vector<_RewardedAd> _RewardedAdUnit;
    std::vector<_AppOpenAd> _AppOpenAdUnit;
    bool UseCoolDown = false;
    float CoolDownTime = 0;  // seconds of real time; designer range 0 to 180; remote configuration
    bool ShowAppOpenAtStartup = false;              // remote configuration
    bool ShowAppOpenAtResume = false;               // remote configuration
    bool BoostAdAppOpen = false;
    bool ShowInterstitialInsteadOfAppOpen = false;  // remote configuration
    ShowInterstitialOptions interstitialOptions;

    // Run-time state, never saved.
    bool _TestMode = false, _adsRemoved = false, _adsRemovedAll = false;  // written by the controller
    float deviceRam = 0;  // MB, decided once at start
    bool lowRam = false;  // decided once at start
    std::vector<std::string> _BannerAdId;
    std::vector<bool> _bannerLoaded, _bannerShowing;
    std::vector<bool> _CanShowbannerIfLoaded;    // show as soon as it loads
    std::vector<bool> _bannerShowingForAllADs;   // hidden only because a full-screen ad is up
    std::vector<std::string> InterstitialAdUnitId;
    std::vector<bool> isInterstitialAdReady, isShowingInterstitial;
    std::vector<std::string> RewardedAdUnitId;
    std::vector<bool> isRewardedAdReady, isShowingRewarded;
    std::vector<std::string> AppOpenAdId;
    std::vector<bool> isLoadingAppopenAd, isAppOpenAdReady, isShowingAppOpen;
    float CoolDownTime_Temp = 0;  // remaining interstitial cool-down marker
    AdCallback _reward, _failed;  // callbacks of the rewarded ad being shown
    bool rewardGiven = false;
    bool BannerEventAssigned = false, MrecEventAssigned = false;
    bool paused = false;      // resume handling is armed
    bool firstFocus = false;  // the first focus gain has been seen
    engine::RoutineHandle _cooldownRoutine;  // the running app-open cool-down
    bool _isInitialized = false;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool focused) override;

    void Show_BannerAd(int index);
    void Hide_BannerAd(int index);
    void Destroy_BannerAd(int index);
    void HideActiveBanners();
    void ShowActiveBanners();
    void LoadInterstitial(int index);
    void ShowInterstitialAd(int index);
    void LoadRewardedAd(int index);
    void ShowRewardedAd(int index, AdCallback _reward, AdCallback _failed);
    void LoadAppOpen(int index);
    void ShowAppOpenAdIfAvailable(int index);
    void ShowDebugMediation();

    // Writes "###MaxMediation### " + text when the controller exists and its DebugMode is on.
    void PrintStatus(std::string_view text, bool errorLog = false) const;

    // Seconds of real time a dismissed rewarded ad waits for a late reward before it reports the
    // failure (some devices deliver the reward just after the close).
    static constexpr double kLateRewardGraceSeconds = 0.25;

private:
    void ResolveIds();
    void InitializeSdk();
    void OnSdkInitialized();
    void CreateBanner(int index);
    void LoadBanner(int index);
    bool CanShowBanner(int index);
    void HideBannerForFullScreenAd(int index);
    // Writes `calledLine`; then false on a low-memory device ("LowRAM") or for a slot that does not exist.
    bool BannerCallAllowed(std::string_view calledLine, int index);
    void HideBannerView(size_t i);  // the banner or medium-rectangle call by the slot's size
    void SubscribeBannerEvents();
    void SubscribeMrecEvents();
    template <class Events>
    void SubscribeBannerFormat(int adTypeCode);
    void SubscribeFullScreenEvents();
    // A full-screen format's load, display and end callbacks (display failed and hidden both end).
    struct FullScreenHandlers {
        void (MaxMediation::*loaded)(const std::string& id);
        void (MaxMediation::*loadFailed)(const std::string& id, const sdk::max::ErrorInfo& error);
        void (MaxMediation::*displayed)(const std::string& id);
        void (MaxMediation::*ended)(const std::string& id, const sdk::max::ErrorInfo* displayError);
    };
    template <class Events>
    void SubscribeFullScreenFormat(const FullScreenHandlers& on);
    // Keeps how to remove a handler this manager added to an SDK event.
    template <class Event>
    void Keep(Event& event, uint64_t id) {
        unsubscribers_.push_back([&event, id] { event -= id; });
    }
    void UnsubscribeAll();
    void OnBannerLoaded(const std::string& id);
    void OnBannerLoadFailed(const std::string& id, const sdk::max::ErrorInfo& error);
    void OnInterstitialLoaded(const std::string& id);
    void OnInterstitialLoadFailed(const std::string& id, const sdk::max::ErrorInfo& error);
    void OnInterstitialDisplayed(const std::string& id);
    void OnInterstitialEnded(const std::string& id, const sdk::max::ErrorInfo* displayError);  // hidden or display failed
    void OnRewardedLoaded(const std::string& id);
    void OnRewardedLoadFailed(const std::string& id, const sdk::max::ErrorInfo& error);
    void OnRewardedDisplayed(const std::string& id);
    void OnRewardedEnded(const std::string& id, const sdk::max::ErrorInfo* displayError);
    void OnRewardReceived();
    void OnAppOpenLoaded(const std::string& id);
    void OnAppOpenLoadFailed(const std::string& id, const sdk::max::ErrorInfo& error);
    void OnAppOpenDisplayed(const std::string& id);
    void OnAppOpenEnded(const std::string& id, const sdk::max::ErrorInfo* displayError);  // hidden or display failed
    void AppOpenStartupRule(int index);
    void ShowAppOpenOnReturn();
    void RestartAppOpenCooldown();
    void StartInterstitialCoolDown();
    bool AnyFullScreenAdShowing() const;
    bool ValidSlot(size_t count, int index) const;
    void MarkOnScreen();
    void RegisterOperations();

    static engine::Routine CoolDown(engine::Ref<MaxMediation> self, float seconds);
    static engine::Routine AppOpenCooldown(engine::Ref<MaxMediation> self);
    static engine::Routine LateRewardGrace(engine::Ref<MaxMediation> self, uint64_t show);
    static engine::Routine LostCloseWatch(engine::Ref<MaxMediation> self, uint64_t serial);

    NotificationSubscription shownSubscription_, closedSubscription_;
    std::vector<std::function<void()>> unsubscribers_;  // remove each SDK handler this manager added
    bool fullScreenEventsAssigned_ = false;
    bool sdkInitSubscribed_ = false;
    bool wantBannerEvents_ = false, wantMrecEvents_ = false;  // resubscribed after a disable
    uint64_t rewardedShow_ = 0;      // counts rewarded shows, so a late failure knows its show
    uint64_t rewardedForShow_ = 0;   // the show whose reward came last
    uint64_t showSerial_ = 0;    // counts displayed full-screen ads, for the lost-close watch
    bool cooldownWaiting_ = false;  // the app-open cool-down routine is waiting
    // The full-screen formats' slots, over the per-slot arrays above.
    UnitIdSlots interstitialSlots_{InterstitialAdUnitId, isInterstitialAdReady, isShowingInterstitial};
    UnitIdSlots rewardedSlots_{RewardedAdUnitId, isRewardedAdReady, isShowingRewarded};
    UnitIdSlots appOpenSlots_{AppOpenAdId, isAppOpenAdReady, isShowingAppOpen, &isLoadingAppopenAd};
};
