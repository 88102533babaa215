// The ad controller: creation, gates, per-network operations, removal flags and the internet check.
#include "game/ads/ads_controller.h"

#include <algorithm>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "engine/audio/audio_listener.h"
#include "game/ads/max_mediation.h"
#include "sdk/max/max_sdk.h"

namespace {

// Takes ad requests by slot index, stops those that a removal flag or a cool-down forbids, and
// passes the rest to the AdMob or MAX manager. A direct show calls the manager at once, while a
// "Loading" show packs its index and callbacks into a request for StartCountdown. All of them
// share one options record, which plain calls reset and custom calls overwrite, so Awake has to
// capture the configured values before the first request. The removal flags live both in the
// preference store and in memory, and the two are changed together. Shown and closed notifications
// keep the count of full-screen ads on screen.
constexpr const char* kAdsRemoved = "AdsRemoved";
constexpr const char* kAdsRemovedAll = "AdsRemovedAll";
constexpr const char* kNoMaxManager = "_maxMediation Script's Reference is not Added in AdsController ";
constexpr const char* kNoAdmobManager = "_admobManager Script's Reference is not Added in AdsController ";

// Reads a removal flag; a missing key is written as 0 on the first start.
bool ReadRemovalFlag(const char* key) {
    // Only the exact value 1 means removed: a stored 1 gives true, while 0 or 2 gives false. The
    // write for a missing key is not flushed here, which costs nothing, because losing it leads to
    // the same false on the next start.
    engine::PrefStore& prefs = engine::Prefs();
    if (!prefs.contains(key)) {
        prefs.writeInt(key, 0);
        return false;
    }
    return prefs.readInt(key, 0) == 1;
}

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------------------

void AdsController::Awake() {
    // The first controller to wake claims Instance. Only a root object is marked to outlive scene
    // loads; one under a parent is left to the lifetime of that parent.
    if (!Instance) {
        Instance = engine::Ref<AdsController>(this);
        if (transform().parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
        // Operation names are fixed strings shared by the whole program, so they are registered
        // from this branch alone and a later copy does not register the same names again.
        RegisterOperations();
    } else {
        // A later copy: its object goes, but the remaining creation steps still run on it.
        engine::Destroy(gameObject());
    }

    // The flags are read before the managers are touched, because the blocks below copy them.
    // Reading them later would hand both managers the default false even for a player whose
    // removal is saved.
    _adsRemoved = ReadRemovalFlag(kAdsRemoved);
    _adsRemovedAll = ReadRemovalFlag(kAdsRemovedAll);

    if (_admobManager) {
        _admobManager->_TestMode = TestMode;
        _admobManager->_adsRemoved = _adsRemoved;
        _admobManager->_adsRemovedAll = _adsRemovedAll;
    }
    if (_maxMediation) {
        _maxMediation->_TestMode = TestMode;
        _maxMediation->_adsRemoved = _adsRemoved;
        _maxMediation->_adsRemovedAll = _adsRemovedAll;
    }

    // Captures the configured options while they are still untouched. SetOptions overwrites the
    // record in place, so a capture taken after a custom request would turn that request's choices
    // into the defaults for every later reset.
    ShowLoadingBar_Defualt = _LoadingAdStuff.ShowLoadingBar;
    ShowWhenLoaded_Defualt = _LoadingAdStuff.ShowWhenLoaded;
    ShowBackground_Defualt = _LoadingAdStuff.ShowBackground;
    PauseTimeScale_Defualt = _LoadingAdStuff.PauseTimeScale;
    PuaseAudioListerner_Defualt = _LoadingAdStuff.PauseAudioListerner;
}

// Pairs with OnDisable, which drops both subscriptions; enabling again creates new ones. The
// lambdas hold a Ref and test it first, so a notification arriving after the controller is gone
// does nothing.
void AdsController::OnEnable() {
    engine::Ref<AdsController> self(this);
    shownLog_ = NotificationSubscription(FullScreenAd_Shown, [self] {
        if (!self) return;
        // A count rather than a flag, so overlapping ads are handled: two shown and one closed
        // leaves 1, and FullScreenAdOnScreen still answers true.
        ++self->fullScreenAdsOnScreen_;
        self->PrintStatus("HideActiveBanners_All CALLED");
    });
    closedLog_ = NotificationSubscription(FullScreenAd_Closed, [self] {
        if (!self) return;
        // Closed is also raised for an ad that failed to show, so it can arrive without a matching
        // shown. The floor keeps the count at 0 then; at -1 the next real ad would only bring it
        // back to 0 and go unnoticed.
        self->fullScreenAdsOnScreen_ = std::max(0, self->fullScreenAdsOnScreen_ - 1);
        self->PrintStatus("ShowActiveBanners_All CALLED");
    });
    engine::Application::sleepTimeout = -1;  // never sleep while the game runs
}

void AdsController::Start() {
    // The timer panel may have been left visible in the scene, so it is hidden before play begins.
    if (_LoadingAdStuff._Timer_Panel) _LoadingAdStuff._Timer_Panel->SetActive(false);
    Check();
    // The handle is kept in a member so the running check can be reached later. With repeatCheck
    // off, the single check above is the only one made from here.
    if (InternetCheck.repeatCheck) loop = StartRoutine(RepeatCheckRoutine(engine::Ref<AdsController>(this)));
}

void AdsController::OnDisable() {
    shownLog_.Reset();
    closedLog_.Reset();
    // Disabling stops the countdown routines mid-way; what they paused must not stay paused.
    if (countdownsRunning_ > 0) {
        // Zeroed as the pauses are undone, so the bookkeeping agrees with the state restored below
        // and a second disable does not restore again.
        countdownsRunning_ = 0;
        // A scale of 0 found by the first countdown means the game was already paused by something
        // else, and that pause is kept. In every other case the game resumes at 1.
        engine::Time::timeScale = timeScaleBeforeCountdowns_ == 0.0f ? 0.0f : 1.0f;
        // The volume goes back to 1 whether or not the stopped countdowns had muted it, since the
        // per-request audio option is not available here.
        engine::AudioListener::SetVolume(1.0f);
        if (_LoadingAdStuff._Timer_Panel) _LoadingAdStuff._Timer_Panel->SetActive(false);
        if (_LoadingAdStuff._FullScreenBackGround) _LoadingAdStuff._FullScreenBackGround->SetActive(false);
    }
}

void AdsController::OnDestroy() {}

void AdsController::PrintStatus(std::string_view text, bool /*errorLog*/) const {
    // Returning first spares the string work below when debugging is off, though callers that
    // build their text with numbers have already paid for that part.
    if (!DebugMode) return;
    std::string line = "###AdsController### ";
    line += text;
    engine::Debug::Log(line);
}

void AdsController::SetBlackBannerBackground(bool shown) {
    if (_LoadingAdStuff.BlackBackgroundImageForBanners) _LoadingAdStuff.BlackBackgroundImageForBanners->SetActive(shown);
}

void AdsController::CloseFullScreenAd(const engine::Ref<AdsController>& controller) {
    // Raised outside the null test, so listeners learn that the ad ended even when no controller
    // exists. The second step reads ShowBackground as it stands now, which is whatever the latest
    // reset or custom call left there.
    FullScreenAd_Closed.Invoke();
    if (controller && controller->_LoadingAdStuff.ShowBackground) controller->SetBlackBannerBackground(false);
}

// ---- Gates and options ------------------------------------------------------------------------

bool AdsController::HasAdmobManager() const {
    // Reports the missing reference as well as testing it, so callers simply return on false
    // without a message of their own.
    if (_admobManager) return true;
    PrintStatus(kNoAdmobManager);
    return false;
}

bool AdsController::HasMaxManager() const {
    if (_maxMediation) return true;
    PrintStatus(kNoMaxManager);
    return false;
}

// Dereferences the manager without a test, so HasMaxManager must have returned true first. Callers
// get that order from the short circuit of ||.
bool AdsController::MaxBannersConfigured() const {
    if (!_maxMediation->_BannerAdUnit.empty()) return true;
    PrintStatus("Simple_BannerAdUnit is Null");
    return false;
}

bool AdsController::MaxBannerSlot(int index) const {
    if (!HasMaxManager() || !MaxBannersConfigured()) return false;
    // With two configured units, slots 0 and 1 pass while -1 and 2 fail. The sign is tested before
    // the cast because -1 as size_t is a huge number. A bad index is refused without a status
    // line, unlike a missing manager or an empty list.
    return index >= 0 && size_t(index) < _maxMediation->_BannerAdUnit.size();
}

// True means the caller must stop. The gates write their own reason, so a refused request can be
// traced in the log when DebugMode is on.
bool AdsController::GateRemoved() const {
    if (!_adsRemoved) return false;
    PrintStatus("Ads Removed Through RemoveAds Function");
    return true;
}

// The wider gate, used by the rewarded calls of a single network. With only _adsRemoved set it
// lets them through, which is how rewarded ads survive RemoveAds_ExceptRewarded.
bool AdsController::GateRemovedAll() const {
    if (!_adsRemovedAll) return false;
    PrintStatus("Ads Removed Through RemoveAds_All Function");
    return true;
}

bool AdsController::GateCoolDownAdmob() const {
    // Blocks only while a manager exists, uses cool-downs and has time left: with UseCoolDown on,
    // 12 remaining blocks and 0 does not. A missing manager passes here, leaving HasAdmobManager
    // to report it under its own message.
    if (!_admobManager || !_admobManager->UseCoolDown || _admobManager->CoolDownTime_Temp <= 0) return false;
    PrintStatus("UseCoolDown == true and CoolDownTime for ADMOB > 0 as it is " +
                AdRevenue::FormatNumber(_admobManager->CoolDownTime_Temp) + " so returning");
    return true;
}

bool AdsController::GateCoolDownMax() const {
    // The same rule as for AdMob, read from the MAX manager's own counter, so one network can be
    // cooling down while the other is free to show.
    if (!_maxMediation || !_maxMediation->UseCoolDown || _maxMediation->CoolDownTime_Temp <= 0) return false;
    PrintStatus("UseCoolDown == true and CoolDownTime Max > 0 as it is " + AdRevenue::FormatNumber(_maxMediation->CoolDownTime_Temp) +
                " so returning");
    return true;
}

// Undoes what an earlier custom call left in the shared record. Without it, a plain request would
// run with the options of whichever custom request came before.
void AdsController::ResetOptions() {
    _LoadingAdStuff.ShowLoadingBar = ShowLoadingBar_Defualt;
    _LoadingAdStuff.ShowWhenLoaded = ShowWhenLoaded_Defualt;
    _LoadingAdStuff.ShowBackground = ShowBackground_Defualt;
    _LoadingAdStuff.PauseTimeScale = PauseTimeScale_Defualt;
    _LoadingAdStuff.PauseAudioListerner = PuaseAudioListerner_Defualt;
}

// Leaves PauseAudioListerner alone. Custom calls that honour an audio argument assign it
// separately right after this; the others keep the value already in the record.
void AdsController::SetOptions(bool showloadingbar, bool showwhenloaded, bool showbackground, bool pausetimescale) {
    _LoadingAdStuff.ShowLoadingBar = showloadingbar;
    _LoadingAdStuff.ShowWhenLoaded = showwhenloaded;
    _LoadingAdStuff.ShowBackground = showbackground;
    _LoadingAdStuff.PauseTimeScale = pausetimescale;
}

// ---- Readiness ---------------------------------------------------------------------------------

bool AdsController::AdmobInterstitialReady(int index) const { return _admobManager && _admobManager->HasInterstitialAd(index); }
bool AdsController::AdmobRewardedReady(int index) const { return _admobManager && _admobManager->HasRewardedAd(index); }
// An unset manager simply counts as not ready. These tests write no status line, since they are
// asked about one network after another.
bool AdsController::AdmobRewardedInterstitialReady(int index) const {
    return _admobManager && _admobManager->HasRewardedInterstitialAd(index);
}

bool AdsController::MaxInterstitialReady(int index) const {
    // The bounds test has to come before the SDK call, which needs a real unit id taken from the
    // list. An index outside the list is treated as "not ready" rather than as an error.
    if (!_maxMediation || index < 0 || size_t(index) >= _maxMediation->InterstitialAdUnitId.size()) return false;
    return sdk::max::MaxSdk::IsInterstitialReady(_maxMediation->InterstitialAdUnitId[size_t(index)]);
}

bool AdsController::MaxRewardedReady(int index) const {
    if (!_maxMediation || index < 0 || size_t(index) >= _maxMediation->RewardedAdUnitId.size()) return false;
    return sdk::max::MaxSdk::IsRewardedAdReady(_maxMediation->RewardedAdUnitId[size_t(index)]);
}

// ---- AdMob -------------------------------------------------------------------------------------

void AdsController::LoadBannerAd_Admob(int index) {
    // Loading is gated as well as showing, so a player who removed ads does not cause banner
    // requests through this call.
    if (GateRemoved()) return;
    if (_admobManager) _admobManager->Load_BannerAd(index);
}

void AdsController::ShowBannerAd_Admob(int index) {
    if (GateRemoved()) return;
    if (_admobManager) _admobManager->Show_BannerAd(index);
}

void AdsController::HideBannerAd_Admob(int index) {
    // Hiding and destroying have no removal gate on purpose of order: RemoveAds_All sets its flag
    // first and then hides the banners, and a gate here would leave them on screen.
    if (_admobManager) _admobManager->Hide_BannerAd(index);
}

void AdsController::DestroyBannerAd_Admob(int index) {
    if (_admobManager) _admobManager->Destroy_BannerAd(index);
}

void AdsController::HideAllBanners_Admob() {
    if (!_admobManager) return;
    for (size_t i = 0; i < _admobManager->_BannerAdUnit.size(); ++i) _admobManager->Hide_BannerAd(int(i));
}

void AdsController::ShowInterstitialAd_Admob(int index) {
    // The gates run before ResetOptions, so a refused request leaves the shared options as they
    // were, possibly in use by another request.
    if (GateRemoved() || GateCoolDownAdmob()) return;
    ResetOptions();
    if (!HasAdmobManager()) return;
    _admobManager->ShowInterstitialAd(index);
}

void AdsController::ShowInterstitialAd_Loading_Admob(int index, AdCallback AfterAdCalled) {
    if (GateRemoved() || GateCoolDownAdmob()) return;
    ResetOptions();
    // The values fill kind, index, reward, failed and after in that order. An interstitial has no
    // reward or failure callback, so those two stay empty and the caller's callback goes last.
    StartCountdown({Countdown::AdmobInterstitial, index, {}, {}, std::move(AfterAdCalled)});
}

void AdsController::ShowInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                            bool showbackground, bool pausetimescale,
                                                            bool pauseAudioListerner, AdCallback AfterAdCalled) {
    if (GateRemoved() || GateCoolDownAdmob()) return;
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    // Set after SetOptions, which does not cover audio, and before StartCountdown, so the whole
    // record is complete when the countdown begins.
    _LoadingAdStuff.PauseAudioListerner = pauseAudioListerner;
    StartCountdown({Countdown::AdmobInterstitial, index, {}, {}, std::move(AfterAdCalled)});
}

void AdsController::ShowRewardedAd_Admob(int index, AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll()) return;
    // No cool-down gate applies to this direct call. The choice between a rewarded ad and its
    // substitute is left to RewardedSelectionAdmob, which also resets the options.
    RewardedSelectionAdmob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Admob(int index, AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll() || GateCoolDownAdmob()) return;
    ResetOptions();
    StartCountdown({Countdown::AdmobRewarded, index, std::move(_reward), std::move(_failed), {}});
}

void AdsController::ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                        bool showbackground, bool pausetimescale, bool pauseAudioListerner,
                                                        AdCallback _reward, AdCallback AfterAdCalled) {
    // This overload differs from the next one only in callback count: with two, the second is
    // AfterAdCalled and not a failure callback. It passes an empty _failed and leaves the removal
    // gate to the overload it calls.
    ShowRewardedAd_Loading_Admob_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                        pauseAudioListerner, std::move(_reward), {}, std::move(AfterAdCalled));
}

void AdsController::ShowRewardedAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                        bool showbackground, bool pausetimescale, bool pauseAudioListerner,
                                                        AdCallback _reward, AdCallback _failed, AdCallback AfterAdCalled) {
    if (GateRemovedAll()) return;
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    _LoadingAdStuff.PauseAudioListerner = pauseAudioListerner;
    StartCountdown({Countdown::AdmobRewarded, index, std::move(_reward), std::move(_failed), std::move(AfterAdCalled)});
}

void AdsController::ShowRewardedInterstitialAd_Admob(int index, AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll()) return;
    if (!HasAdmobManager()) return;
    // Shows only an ad that is already loaded. On a miss it starts a load for the same slot, so a
    // later call can find one ready.
    if (_admobManager->HasRewardedInterstitialAd(index)) {
        _admobManager->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
        if (_LoadingAdStuff.ShowBackground) SetBlackBannerBackground(true);
    } else {
        PrintStatus("_rewardedInterstitialAd[" + std::to_string(index) + "] is Null ");
        _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
    }
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob(int index, AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll()) return;
    // The "Loading" form does not look for a loaded ad here; the kind and slot travel with the
    // request and tell the countdown code which ad is wanted.
    ResetOptions();
    StartCountdown({Countdown::AdmobRewardedInterstitial, index, std::move(_reward), std::move(_failed), {}});
}

void AdsController::ShowRewardedInterstitialAd_Loading_Admob_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                                    bool showbackground, bool pausetimescale,
                                                                    AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll()) return;
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    StartCountdown({Countdown::AdmobRewardedInterstitial, index, std::move(_reward), std::move(_failed), {}});
}

// Tries the rewarded ad of the slot first, then a rewarded interstitial of the same index, and
// otherwise reports failure. The callbacks are moved into one of the two show calls at most, so
// the failure branch still holds an intact _failed.
void AdsController::RewardedSelectionAdmob(int index, AdCallback _reward, AdCallback _failed) {
    ResetOptions();
    if (!HasAdmobManager()) {
        Invoke(_failed);
        return;
    }
    if (_admobManager->_RewardedAdUnit.empty()) {
        PrintStatus("_RewardedAdUnit is Null");
        return;
    }
    // Used twice below: it keeps both the fallback test and the fallback load away from a format
    // that has no configured units.
    const bool hasRewardedInterstitialUnits = !_admobManager->_RewardedInterstitalAdUnit.empty();
    if (_admobManager->HasRewardedAd(index)) {
        _admobManager->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
    } else if (hasRewardedInterstitialUnits && _admobManager->HasRewardedInterstitialAd(index)) {
        // The rewarded slot was empty, so a new load is requested for it while the substitute ad
        // is shown. The next request can then get the preferred format.
        _admobManager->RequestAndLoadRewardedAd(index);
        _admobManager->ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
    } else {
        Invoke(_failed);
        if (hasRewardedInterstitialUnits) _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
        // Returns before the black banner background is switched on. No ad was shown here, so no
        // closing ad would come to switch it off again.
        return;
    }
    if (_LoadingAdStuff.ShowBackground) SetBlackBannerBackground(true);
}

// ---- MAX ---------------------------------------------------------------------------------------

void AdsController::ShowBannerAd_Max(int index) {
    if (GateRemoved()) return;
    // The order matters: MaxBannersConfigured reads the manager that HasMaxManager has just
    // confirmed.
    if (!HasMaxManager() || !MaxBannersConfigured()) return;
    _maxMediation->Show_BannerAd(index);
}

void AdsController::HideBannerAd_Max(int index) {
    // The slot is checked before the manager is called, so the status line below is written only
    // for a banner that is really configured.
    if (!MaxBannerSlot(index)) return;
    _maxMediation->Hide_BannerAd(index);
    PrintStatus("Hide_BannerAd is called ad Index = " + std::to_string(index));
}

void AdsController::DestroyBannerAd_Max(int index) {
    if (!MaxBannerSlot(index)) return;
    _maxMediation->Destroy_BannerAd(index);
    PrintStatus("Destroy Banner called at Index " + std::to_string(index));
}

void AdsController::HideAllBanners_Max() {
    if (!_maxMediation) return;
    // Goes through the single-banner call, so each slot is checked again and logged: three units
    // give status lines for indexes 0, 1 and 2.
    for (size_t i = 0; i < _maxMediation->_BannerAdUnit.size(); ++i) HideBannerAd_Max(int(i));
}

void AdsController::ShowInterstitialAd_Max(int index) {
    if (GateRemoved() || GateCoolDownMax()) return;
    ResetOptions();
    if (!HasMaxManager()) return;
    _maxMediation->ShowInterstitialAd(index);
}

// The tail of the all-networks interstitial. Its caller has already checked the removal flag and
// reset the options, so only the cool-down and the manager reference remain to be tested.
void AdsController::ShowInterstitialMaxInner(int index) {
    if (GateCoolDownMax()) return;
    if (!HasMaxManager()) return;
    _maxMediation->ShowInterstitialAd(index);
}

void AdsController::ShowInterstitialAd_Loading_Max(int index, AdCallback AfterAdCalled) {
    if (GateRemoved() || GateCoolDownMax()) return;
    ResetOptions();
    StartCountdown({Countdown::MaxInterstitial, index, {}, {}, std::move(AfterAdCalled)});
}

void AdsController::ShowInterstitialAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale,
                                                          bool /*pauseAudioListerner*/) {
    if (GateRemoved() || GateCoolDownMax()) return;
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    StartCountdown({Countdown::MaxInterstitial, index, {}, {}, {}});
}

void AdsController::ShowRewardedAd_Max(int index, AdCallback _reward, AdCallback _failed) {
    if (GateRemovedAll()) return;
    ResetOptions();
    if (!HasMaxManager()) return;
    // Any index outside the list ends in one shared message, as does an empty list. The callbacks
    // are moved only once the index is known to be valid.
    if (!_maxMediation->RewardedAdUnitId.empty() && index >= 0 && size_t(index) < _maxMediation->RewardedAdUnitId.size()) {
        _maxMediation->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
    } else {
        PrintStatus("RewardedAdUnitId is empty, or index is out of range");
    }
}

void AdsController::ShowRewardedAd_Loading_Max(int index, AdCallback _reward, AdCallback _failed, AdCallback AfterAdCalled) {
    if (GateRemovedAll()) return;
    ResetOptions();
    // Checked before the countdown starts, so the player is not made to wait through it when there
    // is no MAX manager to show anything.
    if (!HasMaxManager()) return;
    StartCountdown({Countdown::MaxRewarded, index, std::move(_reward), std::move(_failed), std::move(AfterAdCalled)});
}

void AdsController::ShowRewardedAd_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale, AdCallback _reward,
                                                      AdCallback _failed) {
    // The gate sits in this wrapper, and the options and countdown in the function it calls, so
    // both forms share one path after the check.
    if (GateRemovedAll()) return;
    ShowRewarded_Loading_Max_Custom(index, showloadingbar, showwhenloaded, showbackground, pausetimescale,
                                    std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewarded_Loading_Max_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                    bool showbackground, bool pausetimescale, AdCallback _reward,
                                                    AdCallback _failed) {
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    StartCountdown({Countdown::MaxRewarded, index, std::move(_reward), std::move(_failed), {}});
}

void AdsController::ShowDebugger_Max() { sdk::max::MaxSdk::ShowMediationDebugger(); }

// ---- All networks ------------------------------------------------------------------------------

void AdsController::ShowInterstitialAd_All(int index) {
    ResetOptions();
    if (GateRemoved()) return;
    // The first network in priority order that has this slot ready gets the request. With the
    // order Max, AdMob and only AdMob loaded, Max is passed over and AdMob shows. The same index
    // is used for both networks, so their unit lists have to line up. An empty adPriority falls
    // through to the message below.
    for (AdNetwork network : adPriority) {
        if (network == AdNetwork::Max && MaxInterstitialReady(index)) {
            ShowInterstitialMaxInner(index);
            // Returns whatever the call did: if the chosen network's cool-down refuses, the next
            // network is not tried.
            return;
        }
        if (network == AdNetwork::AdMob && AdmobInterstitialReady(index)) {
            ShowInterstitialAd_Admob(index);
            return;
        }
    }
    PrintStatus("No Ad Network is available");
}

void AdsController::ShowInterstitialAd_Loading_All(int index) {
    ResetOptions();
    if (GateRemoved()) return;
    // No network is chosen yet. The AllInterstitial kind carries only the slot, so the choice
    // among networks is left for later.
    StartCountdown({Countdown::AllInterstitial, index, {}, {}, {}});
}

void AdsController::ShowInterstitialAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                          bool showbackground, bool pausetimescale) {
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    if (GateRemoved()) return;
    StartCountdown({Countdown::AllInterstitial, index, {}, {}, {}});
}

void AdsController::ShowRewardedAd_All(int index, AdCallback reward, AdCallback failed) {
    ResetOptions();
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        // A refusal is reported through the callback too, so a caller waiting for an outcome is
        // not left without one.
        Invoke(failed);
        return;
    }
    // Moving the callbacks inside the loop works because each move is followed by a return. If no
    // network is ready, nothing has been moved and failed is still valid after the loop.
    for (AdNetwork network : adPriority) {
        if (network == AdNetwork::Max && MaxRewardedReady(index)) {
            ShowRewardedAd_Max(index, std::move(reward), std::move(failed));
            return;
        }
        if (network == AdNetwork::AdMob && AdmobRewardedReady(index)) {
            ShowRewardedAd_Admob(index, std::move(reward), std::move(failed));
            return;
        }
    }
    PrintStatus("No Rewarded Ad Available");
    Invoke(failed);
}

void AdsController::ShowRewardedAd_Loading_All(int index, AdCallback _reward, AdCallback _failed) {
    ResetOptions();
    // The reward and failure callbacks travel inside the request and so outlive this call;
    // whatever they capture has to stay valid until the countdown has finished with them.
    StartCountdown({Countdown::AllRewarded, index, std::move(_reward), std::move(_failed), {}});
}

void AdsController::ShowRewardedAd_Loading_All_Custom(int index, bool showloadingbar, bool showwhenloaded,
                                                      bool showbackground, bool pausetimescale, AdCallback _reward,
                                                      AdCallback _failed) {
    SetOptions(showloadingbar, showwhenloaded, showbackground, pausetimescale);
    StartCountdown({Countdown::AllRewarded, index, std::move(_reward), std::move(_failed), {}});
}

// ---- Removal flags and the rest ----------------------------------------------------------------

void AdsController::RemoveAds_ExceptRewarded() {
    // The saved value is written and flushed before memory changes, so a removal in effect on
    // screen is already on disk. Banners are hidden last because the flag only stops new show
    // calls and does not take down a banner already visible.
    engine::Prefs().writeInt(kAdsRemoved, 1);
    engine::Prefs().flush();  // a bought removal must survive a crash
    _adsRemoved = true;
    HideAllBanners_ALL();
}

void AdsController::RemoveAds_All() {
    // Both keys are set because banners and interstitials look only at _adsRemoved. With the "all"
    // flag alone they would still pass their gate.
    engine::Prefs().writeInt(kAdsRemoved, 1);
    engine::Prefs().writeInt(kAdsRemovedAll, 1);
    engine::Prefs().flush();
    _adsRemoved = true;
    _adsRemovedAll = true;
    HideAllBanners_ALL();
}

void AdsController::RevokeAds() {
    // Writes 0 instead of deleting the keys; ReadRemovalFlag gives false either way. Hidden
    // banners do not come back by themselves, so each needs a new show call.
    engine::Prefs().writeInt(kAdsRemoved, 0);
    engine::Prefs().writeInt(kAdsRemovedAll, 0);
    engine::Prefs().flush();
    _adsRemoved = false;
    _adsRemovedAll = false;
}

void AdsController::HideAllBanners_ALL() {
    // Covers both networks, with either manager allowed to be absent, so a game that uses one of
    // them can call it as it is.
    if (_maxMediation) HideAllBanners_Max();
    if (_admobManager) HideAllBanners_Admob();
}

void AdsController::Check() {
    // With the check switched off the panel is left exactly as it is, neither shown nor hidden.
    if (!CheckInternetConnectivity) {
        PrintStatus("CheckInternetConnectivity is false");
        return;
    }
    if (!InternetCheck.panel) {
        engine::Debug::LogWarning("No Internet Panel assigned!");
        return;
    }
    const bool offline = engine::Application::internetReachability == engine::NetworkReachability::NotReachable;
    // The panel follows the result both ways, so the first check after the connection returns also
    // hides it.
    InternetCheck.panel->SetActive(offline);
    engine::Debug::Log(offline ? "No internet!" : "Internet connected");
}

engine::Routine AdsController::RepeatCheckRoutine(engine::Ref<AdsController> self) {
    // The routine is static and holds its own Ref, tested again after every wait, so it ends by
    // itself once the controller is gone instead of touching a dead object.
    while (self) {
        self->Check();
        // Designer range 0.1 to 60 minutes; a value below it would spin every frame.
        const double minutes = std::max(0.1f, self->InternetCheck.intervalMinutes);
        // Real time, so a time scale of 0 during a countdown does not hold up the check. An
        // interval of 5 minutes waits 300 seconds, and 0.05 is raised to 0.1, which is 6 seconds.
        // The setting is read anew each round, so a change takes effect after the current wait.
        co_await engine::Wait::Realtime(minutes * 60.0);
    }
}

void AdsController::Test_ShowReward_Max() {
    // Uses slot 0 and callbacks that only log, so the whole MAX rewarded path can be tried without
    // granting anything in the game.
    ShowRewardedAd_Max(0, [] { engine::Debug::Log("Reward Given Max"); }, [] { engine::Debug::Log("Reward Failed Max"); });
}

void AdsController::Test_ShowRewardedAd_Loading_Max() {
    ShowRewardedAd_Loading_Max(0, [] { engine::Debug::Log("Reward Given Max"); },
                               [] { engine::Debug::Log("Reward Failed Max"); });
}

void AdsController::Test_ShowReward_All(int index) {
    ShowRewardedAd_All(index, [] { engine::Debug::Log("Reward Given All"); }, [] { engine::Debug::Log("Reward Failed All"); });
}

void AdsController::Test_ShowRewardedAd_Loading_All(int index) {
    ShowRewardedAd_Loading_All(index, [] { engine::Debug::Log("Reward Given All"); },
                               [] { engine::Debug::Log("Reward Failed All"); });
}

void AdsController::scenechange() { engine::SceneManager::LoadScene(1); }

// ---- Play-script operations --------------------------------------------------------------------

void AdsController::RegisterOperations() {
    using engine::OperationArgs;
    using engine::Operations;
    // The lambdas below copy these Refs, so the registered operations do not depend on the locals
    // of this function.
    engine::Ref<AdsController> self(this);
    engine::Ref<engine::Object> owner(this);
    // Wraps a member that takes just a slot index: "ShowBannerAd_Max" becomes
    // "AdsController.ShowBannerAd_Max" with one argument, read as an integer from position 0. The
    // name is used only while registering and is not captured by the stored lambda.
    auto slot = [self, owner](const char* name, void (AdsController::*op)(int)) {
        Operations::Register(std::string("AdsController.") + name, owner, 1,
                             [self, op](const OperationArgs& a) { ((*self).*op)(Operations::Int(a, 0)); });
    };
    // The same for members without parameters, registered with an argument count of 0.
    auto plain = [self, owner](const char* name, void (AdsController::*op)()) {
        Operations::Register(std::string("AdsController.") + name, owner, 0, [self, op](const OperationArgs&) { ((*self).*op)(); });
    };
    slot("LoadBannerAd_Admob", &AdsController::LoadBannerAd_Admob);
    slot("ShowBannerAd_Admob", &AdsController::ShowBannerAd_Admob);
    slot("HideBannerAd_Admob", &AdsController::HideBannerAd_Admob);
    slot("DestroyBannerAd_Admob", &AdsController::DestroyBannerAd_Admob);
    plain("HideAllBanners_Admob", &AdsController::HideAllBanners_Admob);
    slot("ShowInterstitialAd_Admob", &AdsController::ShowInterstitialAd_Admob);
    // Registered by hand because the member also takes a callback, and its default value is not
    // available through a member pointer. Calls made this way run with an empty AfterAdCalled.
    Operations::Register("AdsController.ShowInterstitialAd_Loading_Admob", owner, 1,
                         [self](const OperationArgs& a) { self->ShowInterstitialAd_Loading_Admob(Operations::Int(a, 0)); });
    slot("ShowBannerAd_Max", &AdsController::ShowBannerAd_Max);
    slot("HideBannerAd_Max", &AdsController::HideBannerAd_Max);
    slot("DestroyBannerAd_Max", &AdsController::DestroyBannerAd_Max);
    plain("HideAllBanners_Max", &AdsController::HideAllBanners_Max);
    slot("ShowInterstitialAd_Max", &AdsController::ShowInterstitialAd_Max);
    Operations::Register("AdsController.ShowInterstitialAd_Loading_Max", owner, 1,
                         [self](const OperationArgs& a) { self->ShowInterstitialAd_Loading_Max(Operations::Int(a, 0)); });
    // The count of 6 must match the positions read below: the slot at 0, then five booleans at 1
    // to 5 in the order of the parameters.
    Operations::Register("AdsController.ShowInterstitialAd_Loading_Max_Custom", owner, 6, [self](const OperationArgs& a) {
        self->ShowInterstitialAd_Loading_Max_Custom(Operations::Int(a, 0), Operations::Bool(a, 1), Operations::Bool(a, 2),
                                                    Operations::Bool(a, 3), Operations::Bool(a, 4), Operations::Bool(a, 5));
    });
    plain("ShowDebugger_Max", &AdsController::ShowDebugger_Max);
    slot("ShowInterstitialAd_All", &AdsController::ShowInterstitialAd_All);
    slot("ShowInterstitialAd_Loading_All", &AdsController::ShowInterstitialAd_Loading_All);
    // One argument fewer than the MAX form, as this member has no audio parameter.
    Operations::Register("AdsController.ShowInterstitialAd_Loading_All_Custom", owner, 5, [self](const OperationArgs& a) {
        self->ShowInterstitialAd_Loading_All_Custom(Operations::Int(a, 0), Operations::Bool(a, 1), Operations::Bool(a, 2),
                                                    Operations::Bool(a, 3), Operations::Bool(a, 4));
    });
    plain("RemoveAds_ExceptRewarded", &AdsController::RemoveAds_ExceptRewarded);
    plain("RemoveAds_All", &AdsController::RemoveAds_All);
    plain("RevokeAds", &AdsController::RevokeAds);
    plain("HideAllBanners_ALL", &AdsController::HideAllBanners_ALL);
    plain("Check", &AdsController::Check);
    // Rewarded ads need callbacks, which these operations do not pass, so they are reachable here
    // only through the Test_ members that bring their own.
    plain("Test_ShowReward_Max", &AdsController::Test_ShowReward_Max);
    plain("Test_ShowRewardedAd_Loading_Max", &AdsController::Test_ShowRewardedAd_Loading_Max);
    slot("Test_ShowReward_All", &AdsController::Test_ShowReward_All);
    slot("Test_ShowRewardedAd_Loading_All", &AdsController::Test_ShowRewardedAd_Loading_All);
    plain("scenechange", &AdsController::scenechange);
}

namespace {
// A new engine starts without a controller, listeners or an app-open ad on screen.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.ads_controller", [] {
    // Static members last as long as the process, not as long as one engine, so they are cleared
    // by hand. A showingAppOpen left true, for example, would tell the next engine that an ad is
    // on screen when none is.
    AdsController::Instance = {};
    AdsController::FullScreenAd_Shown.Clear();
    AdsController::FullScreenAd_Closed.Clear();
    AdsController::OnInterstitialClosedAction.Clear();
    AdsController::showingAppOpen = false;
});
}  // namespace
