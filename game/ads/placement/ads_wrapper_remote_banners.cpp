// The remote-configuration step and the banner placements.
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/max_mediation.h"
#include "game/ads/placement/ads_wrapper.h"
#include "game/ads/placement/ads_wrapper_internal.h"
#include "game/ads/placement/placement_numbers.h"
#include "game/services/firebase_remote_config_handler.h"

namespace Tolvek::Advertisement {

using detail::RemoteFlag;

namespace {

// Record 0 falls back to 30 s of cool-down, record 19 to 60 s between commercials.
constexpr int kFallbackCoolDown = 30;
constexpr int kFallbackCommercialInterval = 60;

// A positional record as a whole number; an absent handler counts as unreadable.
int WholeNumberRecord(int index, int fallback) {
    auto handler = FirebaseRemoteConfigHandler::Instance;
    if (!handler) return fallback;
    // With fallback 60, a record of " 45 " gives 45, while "default" or "45.5" gives 60.
    return ParseWholeNumber(handler->GetRemoteDataValueByIndex(index)).value_or(fallback);
}

// "MAX first": the MAX key decides, else the AdMob key; neither on shows nothing.
template <class OnMax, class OnAdmob>
void MaxFirst(const char* maxKey, const char* admobKey, OnMax onMax, OnAdmob onAdmob) {
    auto controller = AdsController::Instance;
    if (!controller) return;
    // Priority comes from argument order alone: the first key is tested first, whichever network
    // it names, and ShowTopAdaptive relies on that by passing its AdMob pair first. With both
    // flags on, only the first callback runs, so one call never reaches both networks.
    if (RemoteFlag(maxKey))
        onMax(*controller);
    else if (RemoteFlag(admobKey))
        onAdmob(*controller);
}

}  // namespace

// Without a handler each flag reads as off, so the single banner placements and the rewarded
// requests then do nothing.
bool detail::RemoteFlag(const char* key) {
    auto handler = FirebaseRemoteConfigHandler::Instance;
    return handler && handler->IsKeyMatchValue(key, "true");
}

// Copies the remote values into the wrapper first and the two networks second. The wrapper's own
// settings are therefore updated even when there is no controller, and interstitialCooldown has to
// be set before the networks copy it. Values are read once per call, so a later remote change has
// no effect here until the next call.
void AdsWrapper::RemoteConfig() {
    const int coolDown = WholeNumberRecord(0, kFallbackCoolDown);
    interstitialCooldown = static_cast<float>(coolDown);
    // A countdown already under way keeps its old delay, because RuntimeCommercialTimer took it by
    // value; the new interval applies from the next StartRuntimeCommercial.
    adAfterSeconds = static_cast<float>(WholeNumberRecord(19, kFallbackCommercialInterval));
    isCheckingInternet = RemoteFlag("CheckInternet");
    if (isCheckingInternet) BindSettingsButton();

    auto controller = AdsController::Instance;
    if (!controller) return;
    // Each network is tested separately, so one being absent does not keep the other from being
    // configured.
    if (auto max = controller->_maxMediation) {
        max->CoolDownTime = interstitialCooldown;
        max->ShowAppOpenAtStartup = RemoteFlag("ShowAppOpenAtStart_Max");
        max->ShowAppOpenAtResume = RemoteFlag("ShowAppOpenAtResume_MAX");
        max->ShowInterstitialInsteadOfAppOpen = RemoteFlag("ShowInterstitialInsteadofAppOpen_MAX");
    }
    if (auto admob = controller->_admobManager) {
        admob->CoolDownTime = interstitialCooldown;
        admob->ShowAppOpenAtStartup = RemoteFlag("ShowAppOpenAtStart_ADMOB");
        admob->ShowAppOpenAtResume = RemoteFlag("ShowAppOpenAtResume_ADMOB");
    }
}

// Each placement reads its own pair of flags, so one call can mix networks, for instance an AdMob
// adaptive banner with MAX corners, or show only some of the three.
void AdsWrapper::ShowTopBanners() {
    ShowTopAdaptive();
    ShowSmallBannerTopLeft();
    ShowSmallBannerTopRight();
}

void AdsWrapper::HideTopBanners() {
    HideTopAdaptive();
    HideSmallBannerTopLeft();
    HideSmallBannerTopRight();
}

// The adaptive banner is the one placement where AdMob is asked first.
void AdsWrapper::ShowTopAdaptive() {
    MaxFirst("ShowAdatptiveTopBanner_ADMOB", "ShowAdatptiveTopBanner_MAX",
             [](AdsController& c) { c.ShowBannerAd_Admob(3); }, [](AdsController& c) { c.ShowBannerAd_Max(3); });
}
// The key order must match ShowTopAdaptive. With both flags on, that method shows AdMob's banner
// 3; a MAX-first order here would hide MAX's banner 3 and leave the visible one up.
void AdsWrapper::HideTopAdaptive() {
    MaxFirst("ShowAdatptiveTopBanner_ADMOB", "ShowAdatptiveTopBanner_MAX",
             [](AdsController& c) { c.HideBannerAd_Admob(3); }, [](AdsController& c) { c.HideBannerAd_Max(3); });
}

// Both networks use the same banner numbers: 0 top right, 1 top left, 2 medium bottom left, 3
// adaptive. A changed number has to change in both callbacks and in the matching hide method.
void AdsWrapper::ShowSmallBannerTopLeft() {
    MaxFirst("ShowTopLeftBanner_MAX", "ShowTopLeftBanner_ADMOB",
             [](AdsController& c) { c.ShowBannerAd_Max(1); }, [](AdsController& c) { c.ShowBannerAd_Admob(1); });
}
void AdsWrapper::HideSmallBannerTopLeft() {
    MaxFirst("ShowTopLeftBanner_MAX", "ShowTopLeftBanner_ADMOB",
             [](AdsController& c) { c.HideBannerAd_Max(1); }, [](AdsController& c) { c.HideBannerAd_Admob(1); });
}

void AdsWrapper::ShowSmallBannerTopRight() {
    MaxFirst("ShowTopRightBanner_MAX", "ShowTopRightBanner_ADMOB",
             [](AdsController& c) { c.ShowBannerAd_Max(0); }, [](AdsController& c) { c.ShowBannerAd_Admob(0); });
}
void AdsWrapper::HideSmallBannerTopRight() {
    MaxFirst("ShowTopRightBanner_MAX", "ShowTopRightBanner_ADMOB",
             [](AdsController& c) { c.HideBannerAd_Max(0); }, [](AdsController& c) { c.HideBannerAd_Admob(0); });
}

// Not covered by ShowTopBanners or HideTopBanners, so it needs its own hide call or
// HideAllBanners.
void AdsWrapper::ShowMediumBannerBottomLeft() {
    MaxFirst("ShowBottomLeftMediumRect_MAX", "ShowBottomLeftMediumRect_ADMOB",
             [](AdsController& c) { c.ShowBannerAd_Max(2); }, [](AdsController& c) { c.ShowBannerAd_Admob(2); });
}
void AdsWrapper::HideMediumBannerBottomLeft() {
    MaxFirst("ShowBottomLeftMediumRect_MAX", "ShowBottomLeftMediumRect_ADMOB",
             [](AdsController& c) { c.HideBannerAd_Max(2); }, [](AdsController& c) { c.HideBannerAd_Admob(2); });
}

// Consults no remote flag, unlike the single hide methods, so the request reaches the controller
// even when the banner flags are off.
void AdsWrapper::HideAllBanners() {
    if (auto controller = AdsController::Instance) controller->HideAllBanners_ALL();
}

}  // namespace Tolvek::Advertisement
