// The AdMob manager: lifecycle, status lines, low-memory rule, slot tests, cool-downs and operations.
#include "game/ads/admob_manager.h"

#include <cmath>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/process_state.h"
#include "game/ads/ads_controller.h"
#include "game/services/firebase_remote_config_handler.h"
#include "sdk/gma/banner_view.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/mobile_ads.h"

// Ties the ad manager into the engine's component lifecycle and holds the helpers its ad formats
// share. Awake settles the region and publishes the script operations, OnEnable subscribes to the
// full-screen and remote-configuration events, and OnDisable and OnDestroy undo this in two
// stages. Two cool-downs run as routines: the interstitial one keeps its marker in this object,
// while the app-open one raises a flag on the controller. Because that flag lives outside the
// manager, disabling the manager has to release it by hand.
sdk::gma::AdSize AdmobManager::_bannerAd::_AdSize() const {
    using sdk::gma::AdSize;
    switch (adSize) {
    case BannerAdSize::Banner: return AdSize::Banner;
    case BannerAdSize::MediumRectangle: return AdSize::MediumRectangle;
    case BannerAdSize::IABBanner: return AdSize::IABBanner;
    case BannerAdSize::Leaderboard: return AdSize::Leaderboard;
    case BannerAdSize::adaptiveSize: return AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    case BannerAdSize::adaptiveCustomSize_500: return AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(500);
    case BannerAdSize::collapsible: return AdSize::Banner;
    }
    // Reached only by a number outside the enumerators, for example 7 from scene data, which then
    // gets the standard banner size.
    return AdSize::Banner;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void AdmobManager::Awake() {
    CheckRegion();
    RegisterOperations();
}

void AdmobManager::OnEnable() {
    // The handlers hold a Ref and test it before use, because an event can arrive after the
    // manager is gone.
    engine::Ref<AdmobManager> self(this);
    shownSubscription_ = NotificationSubscription(AdsController::FullScreenAd_Shown, [self] {
        if (self) self->HideActiveBanners();
    });
    closedSubscription_ = NotificationSubscription(AdsController::FullScreenAd_Closed, [self] {
        if (self) self->ShowActiveBanners();
    });
    // This event hands back a plain id instead of a subscription object, so OnDisable must pass
    // the same id to Unsubscribe.
    remoteConfigSubscription_ = FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Subscribe([self] {
        if (self) self->ShowAppOpenAtRemoteConfigUpdate();
    });
}

void AdmobManager::OnDisable() {
    shownSubscription_.Reset();
    closedSubscription_.Reset();
    FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Unsubscribe(remoteConfigSubscription_);
    remoteConfigSubscription_ = 0;
    // The routines of this object stop with it; a cool-down flag they would have cleared must not
    // keep app-open ads off for the rest of the run.
    if (appOpenCooldownsRunning_ > 0 && adsController && !adsController->FullScreenAdOnScreen())
        adsController->_appOpenCooldownActive = false;
    // Stopped routines never reach their own decrement, so the count is zeroed here. Left at 1, it
    // would make the next OnDisable release a flag that no routine of this manager had set.
    appOpenCooldownsRunning_ = 0;
    // CoolDown would have zeroed this after its wait. Without the reset, a marker of 30 would stay
    // at 30 after the routine stopped.
    CoolDownTime_Temp = 0;
}

void AdmobManager::OnDestroy() {
    // The app-state handler stays subscribed while the component is merely disabled and is removed
    // here, using the id stored when the slots were set up.
    if (appStateSubscribed_) sdk::gma::AppStateEventNotifier::AppStateChanged -= appStateSubscription_;
    appStateSubscribed_ = false;
    for (auto& view : _bannerViews)
        if (view) view->Destroy();
    interstitialSlots_.DestroyAll();
    rewardedSlots_.DestroyAll();
    rewardedInterstitialSlots_.DestroyAll();
    appOpenSlots_.DestroyAll();
}

void AdmobManager::PrintStatus(std::string_view text, bool errorLog) const {
    // The gate applies to error lines too: with DebugMode off, errorLog changes nothing.
    if (!adsController || !adsController->DebugMode) return;
    std::string line = "###ADMOB### ";
    line += text;
    line += " ###ADMOB###";
    if (errorLog)
        engine::Debug::LogError(line);
    else
        engine::Debug::Log(line);
}

bool AdmobManager::lowDeviceSpecs() const {
    // The cast comes before the multiplication, so a large setting cannot overflow int. The
    // comparison is strict: with minRamSize_GB at 2 the limit is 2048, so 2048 MB passes and 2047
    // MB counts as low.
    return engine::Application::systemMemorySize < int64_t(minRamSize_GB) * 1024;
}

bool AdmobManager::ValidSlot(size_t count, int index, std::string_view what) const {
    // The sign is tested before the cast to an unsigned type. With 2 slots, indices 0 and 1 pass,
    // while -1 and 2 are refused.
    if (index >= 0 && size_t(index) < count) return true;
    // Written straight to the log rather than through PrintStatus, so a wrong index shows up even
    // when DebugMode is off.
    engine::Debug::LogError("###ADMOB### " + std::string(what) + " index " + std::to_string(index) +
                            " is out of range (" + std::to_string(count) + " slots) ###ADMOB###");
    return false;
}

bool AdmobManager::HasInterstitialAd(int index) const { return interstitialSlots_.Holds(index); }
bool AdmobManager::HasRewardedAd(int index) const { return rewardedSlots_.Holds(index); }
bool AdmobManager::HasRewardedInterstitialAd(int index) const { return rewardedInterstitialSlots_.Holds(index); }
bool AdmobManager::HasAppOpenAd(int index) const { return appOpenSlots_.Holds(index); }

// ---- Cool-downs --------------------------------------------------------------------------------

void AdmobManager::StartInterstitialCoolDown() {
    if (!isActiveAndEnabled()) return;
    StartRoutine(CoolDown(engine::Ref<AdmobManager>(this), CoolDownTime));
}

engine::Routine AdmobManager::CoolDown(engine::Ref<AdmobManager> self, float seconds) {
    // The marker keeps the full length for the whole wait and then drops to 0; it does not count
    // down. With 30 seconds it reads 30 until the end, so test it for zero rather than as time
    // left.
    self->CoolDownTime_Temp = seconds;
    co_await engine::Wait::Realtime(seconds);
    // The manager may have been destroyed during the wait, so the Ref is tested again before the
    // write.
    if (self) self->CoolDownTime_Temp = 0;
}

void AdmobManager::StartAppOpenCooldown() {
    if (!adsController) return;
    if (!isActiveAndEnabled()) {
        // No routine is started for a disabled manager, so nothing would clear the flag later; it
        // is released at once.
        adsController->_appOpenCooldownActive = false;
        return;
    }
    StartRoutine(AppOpenCooldown(engine::Ref<AdmobManager>(this), adsController));
}

engine::Routine AdmobManager::AppOpenCooldown(engine::Ref<AdmobManager> self, engine::Ref<AdsController> controller) {
    if (!controller) co_return;
    controller->_appOpenCooldownActive = true;
    // The duration is copied before the wait, so a change made meanwhile applies from the next
    // cool-down.
    float duration = controller->_appOpenCooldownDuration;
    // A negative or NaN duration becomes 1 second, so -5 waits 1. Zero is kept as it is.
    if (duration < 0 || std::isnan(duration)) duration = 1;
    // Counted rather than flagged because cool-downs can overlap: two running give 2, and the
    // first to finish leaves 1. OnDisable reads the count to learn whether the controller's flag
    // may be this manager's.
    ++self->appOpenCooldownsRunning_;
    co_await engine::Wait::Realtime(duration);
    // Manager and controller are tested separately, since either can outlive the other; the flag
    // is still released when only the manager has gone.
    if (self) --self->appOpenCooldownsRunning_;
    // A full-screen ad that opened meanwhile keeps the flag; its own close starts the next cool-down.
    if (controller && !controller->FullScreenAdOnScreen()) controller->_appOpenCooldownActive = false;
}

// ---- Play-script operations --------------------------------------------------------------------

void AdmobManager::RegisterOperations() {
    using engine::OperationArgs;
    using engine::Operations;
    engine::Ref<AdmobManager> self(this);
    engine::Ref<engine::Object> owner(this);
    // Registers an operation taking one slot index. The name given becomes the key, such as
    // AdmobManager.Load_BannerAd, and the declared count of 1 matches the single argument read at
    // position 0.
    auto slot = [self, owner](const char* name, void (AdmobManager::*op)(int)) {
        Operations::Register(std::string("AdmobManager.") + name, owner, 1,
                             [self, op](const OperationArgs& a) { ((*self).*op)(Operations::Int(a, 0)); });
    };
    auto plain = [self, owner](const char* name, void (AdmobManager::*op)()) {
        Operations::Register(std::string("AdmobManager.") + name, owner, 0, [self, op](const OperationArgs&) { ((*self).*op)(); });
    };
    slot("Load_BannerAd", &AdmobManager::Load_BannerAd);
    slot("Show_BannerAd", &AdmobManager::Show_BannerAd);
    slot("Hide_BannerAd", &AdmobManager::Hide_BannerAd);
    slot("Destroy_BannerAd", &AdmobManager::Destroy_BannerAd);
    plain("HideActiveBanners", &AdmobManager::HideActiveBanners);
    plain("ShowActiveBanners", &AdmobManager::ShowActiveBanners);
    slot("RequestAndLoadInterstitialAd", &AdmobManager::RequestAndLoadInterstitialAd);
    slot("ShowInterstitialAd", &AdmobManager::ShowInterstitialAd);
    slot("DestroyInterstitialAd", &AdmobManager::DestroyInterstitialAd);
    // Shows of rewarded and rewarded-interstitial ads are absent from this list: they take reward
    // and failure callbacks, which neither helper's signature can carry.
    slot("RequestAndLoadRewardedAd", &AdmobManager::RequestAndLoadRewardedAd);
    slot("DestroyRewardedAd", &AdmobManager::DestroyRewardedAd);
    // The key is a string separate from the method, so renaming the method must leave this
    // spelling alone or scripts that use it lose the operation.
    slot("RequestAndLoadRewarded_InterstitalAd", &AdmobManager::RequestAndLoadRewarded_InterstitalAd);
    slot("DestroyRewarded_InterstitalAd", &AdmobManager::DestroyRewarded_InterstitalAd);
    plain("OpenPrivacyOptions", &AdmobManager::OpenPrivacyOptions);
    plain("ResetConsentInformation", &AdmobManager::ResetConsentInformation);
    slot("LoadAppOpenAd", &AdmobManager::LoadAppOpenAd);
    slot("ShowAppOpenAdIfAvailable", &AdmobManager::ShowAppOpenAdIfAvailable);
    slot("DestroyAppOpenAd", &AdmobManager::DestroyAppOpenAd);
    plain("ShowAppOpenAtRemoteConfigUpdate", &AdmobManager::ShowAppOpenAtRemoteConfigUpdate);
}

namespace {
// Nobody listens to a new engine's AdMob start-up yet.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.admob_manager", [] {
    // The notification is static and outlives any one manager, so subscribers from an earlier
    // engine would remain without this.
    AdmobManager::OnAdmobInitialized.Clear();
});
}  // namespace
