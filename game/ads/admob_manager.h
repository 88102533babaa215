// The AdMob manager: slots of banners, interstitials, rewarded, rewarded-interstitial and app-open ads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/ads/ad_events.h"
#include "game/ads/ad_slots.h"
#include "game/core/notification.h"
#include "sdk/gma/ad_types.h"
#include "sdk/gma/mobile_ads.h"
#include "sdk/gma/ump.h"

namespace sdk::gma {
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class AppOpenAd;
}  // namespace sdk::gma

class AdsController;

// Banner sizes a slot can be configured with.
enum class BannerAdSize {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    adaptiveSize = 4,            // anchored adaptive, full screen width
    adaptiveCustomSize_500 = 5,  // anchored adaptive, 500 dp wide
    collapsible = 6,             // standard banner loaded with the collapsible extra
};

class AdmobManager : public engine::Component {
public:
    // Unit configuration, one record per slot. Only the Android id is used, trimmed.
    struct _bannerAd {
        std::string ANDROID, IOS;
        sdk::gma::AdPosition _AdPosition = sdk::gma::AdPosition::Top;
        BannerAdSize adSize = BannerAdSize::Banner;
        // The SDK size for `adSize`, worked out on every read (adaptive sizes follow the screen).
        sdk::gma::AdSize _AdSize() const;
    };
    struct _InterstitialAd {
        std::string ANDROID, IOS;
    };
    struct _RewardedAd {
        std::string ANDROID, IOS;
    };
    struct _RewardedInterstitalAd {
        std::string ANDROID, IOS;
    };
    struct _appOpen {
        std::string ANDROID, IOS;
    };
    struct advanced {
        bool HideAllBannersWhenFullScreenAdShown = false;
        bool OnlyHideTopBannersWhenAppOpenShown = false;
    };

    // Test unit ids, used for every slot in test mode.
    static constexpr const char* TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* TestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
    static constexpr const char* TestAppOpenId = "ca-app-pub-3940256099942544/9257395921";

    // Raised when the SDK has initialised; nothing in the game subscribes to it.
    static inline Notification OnAdmobInitialized;

    // Settings (scene data).
    engine::Ref<AdsController> adsController;
    bool _UseMediation = false;     // log each adapter's state after initialisation
    bool _AskCookieConsent = false; // the game's own cookie-consent panel first
    std::string Android_AppId, IOS_AppId;  // read by no code
    bool _ExtraErrorLogs = false;   // log the full error and response info of failed loads
    bool StopShowingAdsOnLowEndDevices = false;  // on a low-memory device, never start the SDK
    int minRamSize_GB = 1;          // below this many GB of system memory a device is low-memory
    bool AutoLoadBanners = false;   // preload every banner slot after initialisation
    advanced Advanced;
    std::vector<_bannerAd> _BannerAdUnit;
    std::vector<_InterstitialAd> _InterstitialAdUnit;
    std::vector<_RewardedAd> _RewardedAdUnit;
    std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;
    std::vector<_appOpen> _AppOpenAdUnit;
    bool UseCoolDown = false;
    float CoolDownTime = 0;  // seconds of real time between interstitials; designer range 0 to 180
    bool ShowAppOpenAtStartup = false;  // overwritten from remote configuration
    bool ShowAppOpenAtResume = false;   // overwritten from remote configuration
    bool BoostAdAppOpen = false;        // on return, fall back to app-open slot 1 when slot 0 is empty

    // Run-time state, never saved.
    bool _TestMode = false, _adsRemoved = false, _adsRemovedAll = false;  // written by the controller
    std::vector<std::string> _BannerAdId;
    std::vector<std::shared_ptr<sdk::gma::BannerView>> _bannerViews;
    std::vector<bool> _bannerLoaded, _bannerLoading, _bannerShowing;
    std::vector<bool> _bannerShowingForAllADs;  // hidden only because a full-screen ad is up
    std::vector<std::string> InterstitialAdId;
    std::vector<std::shared_ptr<sdk::gma::InterstitialAd>> _interstitialAd;
    std::vector<bool> isLoadingInterstitialAd;  // the loading flag: request in flight or ad held
    std::vector<std::string> RewardedAdId;
    std::vector<std::shared_ptr<sdk::gma::RewardedAd>> _rewardedAd;
    std::vector<bool> isLoadingRewardedAd;
    std::vector<std::string> RewardedInterstitialAdId;
    std::vector<std::shared_ptr<sdk::gma::RewardedInterstitialAd>> _rewardedInterstitialAd;
    std::vector<bool> isLoadingRewardedInterstitialAd;
    std::vector<std::string> _AppOpenAdId;
    std::vector<std::shared_ptr<sdk::gma::AppOpenAd>> _appOpenAd;
    std::vector<bool> isLoadingAppopenAd;
    bool isShowingAppopen = false;
    double TIMEOUT_AppOpen = 4 * 3600.0;  // seconds a loaded app-open ad may be shown
    int64_t _expireTime = 0;  // device-clock ticks at which the last loaded app-open ad expires
    float CoolDownTime_Temp = 0;  // remaining interstitial cool-down marker, 0 when none runs
    bool _isInitialized = false;
    bool startStuffLoaded = false;
    std::string userCountryCode;
    bool isCountryChecked = false;
    bool firstFocus = false;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    // Banners.
    void Load_BannerAd(int index);
    void Show_BannerAd(int index);
    void Hide_BannerAd(int index);
    void Destroy_BannerAd(int index);
    void HideActiveBanners();  // on FullScreenAd_Shown
    void ShowActiveBanners();  // on FullScreenAd_Closed

    // Full-screen formats.
    void RequestAndLoadInterstitialAd(int index);
    void ShowInterstitialAd(int index);
    void DestroyInterstitialAd(int index);
    void RequestAndLoadRewardedAd(int index);
    void ShowRewardedAd(int index, AdCallback _reward, AdCallback _failed);
    void DestroyRewardedAd(int index);
    void RequestAndLoadRewarded_InterstitalAd(int index);
    void ShowRewardedInterstitalAd(int index, AdCallback _reward, AdCallback _failed);
    void DestroyRewarded_InterstitalAd(int index);

    // Consent, privacy options and app-open ads.
    void OpenPrivacyOptions();
    void ResetConsentInformation();
    void LoadAppOpenAd(int index);
    void ShowAppOpenAdIfAvailable(int index);
    void DestroyAppOpenAd(int index);
    void ShowAppOpenAtRemoteConfigUpdate();  // on every remote-configuration update

    // Writes "###ADMOB### " + text + " ###ADMOB###" when the controller exists and its DebugMode
    // is on; `errorLog` writes it as an error line.
    void PrintStatus(std::string_view text, bool errorLog = false) const;

    // Whether the slot holds a loaded ad (false for a slot that does not exist).
    bool HasInterstitialAd(int index) const;
    bool HasRewardedAd(int index) const;
    bool HasRewardedInterstitialAd(int index) const;
    bool HasAppOpenAd(int index) const;
    // The consent debug region a test device asks for, from its language name: English
    // RegulatedUSState, the languages of the EEA EEA, any other Other.
    static sdk::gma::DebugGeography ConsentDebugGeography(const std::string& language);
    // The "collapsible" extra of a collapsible banner: "top" for the top positions, else "bottom".
    static const char* CollapsibleExtra(sdk::gma::AdPosition position);
    // Low memory: system memory below minRamSize_GB × 1024 MB.
    bool lowDeviceSpecs() const;

    // Seconds of real time after the app regains focus in which the ad on screen must report its
    // close; past it the close counts as lost and the ad is ended as closed.
    static constexpr double kLostCloseGraceSeconds = 1.0;

private:
    // The full-screen ad of this manager on screen now, and how to end it if its close is lost.
    struct OnScreen {
        uint64_t serial;
        std::function<void()> closeLost;
    };

    // Start-up (admob_startup.cpp).
    void SetUpSlots();
    void SetUpAppOpenSlots();
    void RunCookieConsent();
    void AnswerCookieConsent(bool accepted);
    void StartFunctions();
    void GatherConsent();
    void InitializeGoogleMobileAds();
    void CheckRegion();
    static engine::Routine InitiliazeAdUnits(engine::Ref<AdmobManager> self);
    static engine::Routine AppOpenAtStartRoutine(engine::Ref<AdmobManager> self);

    // Banners (admob_banners.cpp).
    void CreateAndLoadBanner(int index);
    void HideBannerForFullScreenAd(int index);

    // Full-screen slots (admob_full_screen.cpp). The steps every format takes the same way are
    // the templates below; each format's own steps and lines are its named operations.
    using EndedStep = void (AdmobManager::*)(int index, const std::shared_ptr<ShowOutcome>& outcome,
                                             const sdk::gma::AdError* error);
    // What a full-screen show writes and calls, per format.
    struct ShowLines {
        const char* operation;          // named in the out-of-range error
        EndedStep ended;                // the format's end step
        void (AdmobManager::*load)(int index);  // the format's load request
        std::string showing;            // + index, after a show
        std::string (*notReady)(int index);     // when the slot holds no showable ad
    };
    void AttachInterstitialHandlers(int index, const std::shared_ptr<sdk::gma::InterstitialAd>& ad);
    void AttachRewardedHandlers(int index, const std::shared_ptr<sdk::gma::RewardedAd>& ad);
    void RewardedInterstitialLoaded(int index, const std::shared_ptr<sdk::gma::RewardedInterstitialAd>& ad);
    void InterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error);
    void RewardedEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error);
    void RewardedInterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error);
    // The first steps of a full-screen load: nothing on a low-memory device, nor when the
    // format's removal flag `removed` is set (then `removedLine` is written).
    bool LoadAllowed(bool removed, std::string_view removedLine) const;
    // A failed load of any format: writes `line`; with an SDK error also the extra error logs and
    // the format's FailedToLoad (`raiseFailedToLoad`).
    void LoadFailed(const sdk::gma::LoadAdError* error, const std::string& line, void (*raiseFailedToLoad)(AdsController&));
    void LogExtraErrors(const std::string& errorText, const std::string& responseInfoText) const;
    void RetireAd(std::shared_ptr<sdk::gma::FullScreenAd> ad);
    void MarkOnScreen(std::function<void()> closeLost);
    void ClearOnScreen();
    // Load steps of a format: `loaded` takes the new ad (handlers, Loaded event); a failure goes to
    // LoadFailed with the line `failureLine` gives (error null: neither ad nor error came).
    template <class Ad>
    typename HeldAdSlots<Ad>::LoadSteps Steps(void (AdmobManager::*loaded)(int, const std::shared_ptr<Ad>&),
                                              std::string (*failureLine)(int index, const sdk::gma::LoadAdError* error),
                                              void (*raiseFailedToLoad)(AdsController&));
    // Wires a held ad's close and show failure to `ended`, and its paid event to the revenue
    // report under `paidFormat` and `typeCode`.
    void AttachEndHandlers(sdk::gma::FullScreenAd& ad, int index, const std::shared_ptr<ShowOutcome>& outcome,
                           const std::string& id, EndedStep ended, const char* paidFormat, int typeCode);
    // The impression and click status lines of a held ad.
    void AttachStatusLines(sdk::gma::FullScreenAd& ad, std::string impressionLine, std::string clickLine);
    // Shows the held ad: FullScreenAd_Shown, the on-screen mark (a lost close ends it through
    // `ended`), then the SDK show with the callbacks kept in its outcome.
    template <class Ad>
    void ShowHeld(HeldAdSlots<Ad>& slots, int index, EndedStep ended, AdCallback reward = {}, AdCallback failed = {});
    // The show of an interstitial, rewarded or rewarded-interstitial slot: the held ad when it can
    // be shown, else `failed` at once and a new load.
    template <class Ad>
    void ShowFullScreen(HeldAdSlots<Ad>& slots, int index, const ShowLines& lines, AdCallback reward = {},
                        AdCallback failed = {});
    // The shown ad ended: false when that was handled already, else the on-screen mark and the
    // loading flag are cleared.
    template <class Ad>
    bool EndHeld(HeldAdSlots<Ad>& slots, int index, const std::shared_ptr<ShowOutcome>& outcome);
    template <class Ad>
    void RetireHeld(HeldAdSlots<Ad>& slots, int index) { RetireAd(slots.Take(index)); }
    // An unshowable held ad is dropped so the slot loads again, unless an ad of this manager is on
    // screen (its close may still come).
    template <class Ad>
    void DropUnshowable(HeldAdSlots<Ad>& slots, int index) {
        if (!onScreen_) slots.DropUnshowable(index);
    }

    // App-open (admob_app_open.cpp).
    void AppOpenLoaded(int index, const std::shared_ptr<sdk::gma::AppOpenAd>& ad);
    void AppOpenEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error);
    void OnAppStateChanged(sdk::gma::AppState state);
    static engine::Routine LostCloseWatch(engine::Ref<AdmobManager> self, uint64_t serial);

    // Cool-downs, shared by the formats.
    void StartInterstitialCoolDown();
    void StartAppOpenCooldown();
    static engine::Routine CoolDown(engine::Ref<AdmobManager> self, float seconds);
    static engine::Routine AppOpenCooldown(engine::Ref<AdmobManager> self, engine::Ref<AdsController> controller);

    void RegisterOperations();
    bool ValidSlot(size_t count, int index, std::string_view what) const;

    NotificationSubscription shownSubscription_, closedSubscription_;
    uint64_t remoteConfigSubscription_ = 0;
    int appOpenCooldownsRunning_ = 0;  // app-open cool-down routines of this manager still waiting
    bool initializing_ = false;        // Initialize was asked and has not answered yet
    uint64_t appStateSubscription_ = 0;
    bool appStateSubscribed_ = false;
    bool startupRan_ = false;  // start-up runs once per run even when the object is re-enabled
    bool startFunctionsRan_ = false;
    // The full-screen formats' slots, over the per-slot arrays above.
    HeldAdSlots<sdk::gma::InterstitialAd> interstitialSlots_{*this, InterstitialAdId, _interstitialAd, isLoadingInterstitialAd};
    HeldAdSlots<sdk::gma::RewardedAd> rewardedSlots_{*this, RewardedAdId, _rewardedAd, isLoadingRewardedAd};
    HeldAdSlots<sdk::gma::RewardedInterstitialAd> rewardedInterstitialSlots_{
        *this, RewardedInterstitialAdId, _rewardedInterstitialAd, isLoadingRewardedInterstitialAd};
    HeldAdSlots<sdk::gma::AppOpenAd> appOpenSlots_{*this, _AppOpenAdId, _appOpenAd, isLoadingAppopenAd};
    std::vector<std::shared_ptr<sdk::gma::FullScreenAd>> retiredAds_;  // closed, kept for a late reward
    std::optional<OnScreen> onScreen_;
    uint64_t showSerial_ = 0;
};
