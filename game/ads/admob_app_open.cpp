// AdMob app-open ads: loading with expiry, showing at start and on return, and the lost-close watch.
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/scene.h"
#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "sdk/gma/full_screen_ads.h"

namespace {

constexpr const char* kLowMemory = "lowDeviceSpecs == true so returning without destroy banner";

// The device clock in ticks of 100 ns.
int64_t Now() { return engine::Application::NowTicks(); }
// Seconds to ticks at ten million a second: 1.5 gives 15,000,000. A fraction of a tick is cut off.
int64_t Ticks(double seconds) { return int64_t(seconds * 10'000'000.0); }

}  // namespace

// Runs through its refusals in order, each with a log line and no failed-to-load event, and only
// then asks the slots for an ad. The answer arrives later, in AppOpenLoaded or in the failure
// steps built here.
void AdmobManager::LoadAppOpenAd(int index) {
    PrintStatus("LoadAppOpenAd Called");
    if (_AppOpenAdUnit.empty()) {
        PrintStatus("_AppOpenAdUnit " + std::to_string(index) + " is null, Returning");
        return;
    }
    // Has to pass before the id below is read, because the index is used unchecked from there on.
    if (!ValidSlot(_appOpenAd.size(), index, "LoadAppOpenAd")) return;
    const size_t i = size_t(index);
    if (_AppOpenAdId[i].empty()) {
        PrintStatus("ADMOB _AppOpenAdId " + std::to_string(index) + " is Empty, Returning");
        return;
    }
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemory);
        return;
    }
    const auto steps = Steps(
        &AdmobManager::AppOpenLoaded,
        [](int, const sdk::gma::LoadAdError* error) -> std::string {
            // The SDK can answer with neither ad nor error, so the pointer is tested before
            // ToString.
            if (!error) return "Unexpected error: App open ad load event fired with  null ad and null error.";
            return "App open ad failed to load an ad with error : " + error->ToString();
        },
        [](AdsController& c) { RaiseAdEvent(c.AppOpenAdEvents.onAppOpen_FailedToLoad, c.AppOpenAdEvents.OnAppOpen_FailedToLoad); });
    // Unlike the other formats, an app-open load leaves a held ad alone until the answer comes.
    if (!appOpenSlots_.Load(index, false, steps)) PrintStatus("isLoadingAppopenAd = true");
}

void AdmobManager::AppOpenLoaded(int index, const std::shared_ptr<sdk::gma::AppOpenAd>& ad) {
    // The deadline is an absolute clock time counted from the load, not from the show;
    // ShowAppOpenAdIfAvailable compares it with the clock.
    _expireTime = Now() + Ticks(TIMEOUT_AppOpen);
    if (adsController) RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_Loaded, adsController->AppOpenAdEvents.OnAppOpen_Loaded);
    // The handler is stored in the ad and may fire after the manager is gone; the Ref then tests
    // false and the handler does nothing.
    engine::Ref<AdmobManager> self(this);
    ad->OnAdFullScreenContentOpened += [self] {
        if (!self) return;
        self->PrintStatus("App open ad full screen content Opened.");
        if (self->adsController)
            RaiseAdEvent(self->adsController->AppOpenAdEvents.onAppOpen_Shown, self->adsController->AppOpenAdEvents.OnAppOpen_Shown);
    };
    // The slot was given a fresh outcome just before this step, so closing and failing to show
    // share one that belongs to this ad alone.
    AttachEndHandlers(*ad, index, appOpenSlots_.outcome(index), _AppOpenAdId[size_t(index)], &AdmobManager::AppOpenEnded,
                      "Appopen Ad", AdTypeCode::AppOpen);
}

// Common end of a show, whether closed (null error) or failed. State is put back and the slot
// emptied before the scene and code events are raised, so their listeners see no app-open ad
// showing.
void AdmobManager::AppOpenEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error) {
    // A second end report for the same ad stops here; otherwise it would retire, reload and notify
    // again.
    if (!EndHeld(appOpenSlots_, index, outcome)) return;
    isShowingAppopen = false;
    AdsController::showingAppOpen = false;
    AdsController::CloseFullScreenAd(adsController);
    RetireHeld(appOpenSlots_, index);
    // Only a close reloads at once; after a failure the next show attempt requests the ad. The
    // load can start because ending the show cleared the slot's loading flag.
    if (!error && ShowAppOpenAtResume) LoadAppOpenAd(index);
    // Runs after a failure as well as a close, since the show raised _appOpenCooldownActive in
    // both cases.
    StartAppOpenCooldown();
    if (error) {
        PrintStatus("App open ad failed to open full screen content with error : " + error->ToString());
        if (adsController)
            RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_FailedToShow, adsController->AppOpenAdEvents.OnAppOpen_FailedToShow);
        return;
    }
    PrintStatus("App open ad full screen content Closed.");
    if (adsController) RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_Closed, adsController->AppOpenAdEvents.OnAppOpen_Closed);
}

// Shows the slot's ad or, when it is expired or cannot be shown, requests another for a later
// call; this call does not wait for it. The cool-down and ads-removed checks apply only when a
// controller is set.
void AdmobManager::ShowAppOpenAdIfAvailable(int index) {
    if (index < 0 || size_t(index) >= _appOpenAd.size()) {
        PrintStatus("_AppOpenAdUnit index is out of range");
        return;
    }
    const size_t i = size_t(index);
    if (_AppOpenAdId[i].empty()) {
        PrintStatus("ADMOB _AppOpenAdId at index " + std::to_string(index) + " is Empty, Returning");
        return;
    }
    if (adsController && adsController->_appOpenCooldownActive) {
        PrintStatus("AppOpenAd _appOpenCooldownActive call debounced");
        return;
    }
    if (adsController && adsController->_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemory);
        return;
    }
    if (Now() > _expireTime) {
        appOpenSlots_.Destroy(index);
        // Must be cleared before the load below: Load refuses a slot whose flag is set, and the
        // expired ad had kept it set.
        isLoadingAppopenAd[i] = false;
        LoadAppOpenAd(index);
        PrintStatus("DateTime.Now > _expireTime ");
        return;
    }
    if (appOpenSlots_.CanShow(index)) {
        isLoadingAppopenAd[i] = false;
        // Both flags go up before the show, so a failure reported during the call is cleared by
        // AppOpenEnded and not overwritten afterwards. The focus handler reads them to avoid
        // starting a second app-open ad.
        isShowingAppopen = true;
        AdsController::showingAppOpen = true;
        ShowHeld(appOpenSlots_, index, &AdmobManager::AppOpenEnded);
        if (adsController) adsController->_appOpenCooldownActive = true;
        PrintStatus("Showing AppOpen Ad.");
        return;
    }
    PrintStatus("Cant Showing AppOpen Ad.");
    // A used-up ad would keep the loading flag set and block the request below. With a request
    // still in flight the slot holds no ad, so nothing is dropped and the load only logs.
    DropUnshowable(appOpenSlots_, index);
    LoadAppOpenAd(index);
}

void AdmobManager::DestroyAppOpenAd(int index) {
    PrintStatus("DestroyAppOpenAd CAlled.");
    if (index < 0 || size_t(index) >= _appOpenAd.size() || _AppOpenAdId[size_t(index)].empty()) {
        PrintStatus("ADMOB _AppOpenAdId is Empty, Returning");
        return;
    }
    if (appOpenSlots_.Destroy(index)) PrintStatus("Destroying app open ad.");
}

void AdmobManager::ShowAppOpenAtRemoteConfigUpdate() {
    if (!isActiveAndEnabled()) return;
    StartRoutine(AppOpenAtStartRoutine(engine::Ref<AdmobManager>(this)));
}

// Checks slot 0 once a second in real time, for as long as it takes, until it has an ad or the
// manager is gone.
engine::Routine AdmobManager::AppOpenAtStartRoutine(engine::Ref<AdmobManager> self) {
    if (self->_AppOpenAdUnit.empty()) {
        self->PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
        co_return;
    }
    while (self && !self->HasAppOpenAd(0)) co_await engine::Wait::Realtime(1.0);
    if (!self) co_return;
    // The scene is checked after the wait, so an ad that arrives once the player has left the
    // scene with build index 0 is not shown.
    if (self->ShowAppOpenAtStartup && engine::SceneManager::GetActiveScene().buildIndex() == 0) self->ShowAppOpenAdIfAvailable(0);
    // Cleared whether or not the ad was shown, which makes this a single chance per run of the
    // flag.
    self->ShowAppOpenAtStartup = false;
}

void AdmobManager::OnAppStateChanged(sdk::gma::AppState state) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemory);
        return;
    }
    if (state == sdk::gma::AppState::Background) {
        PrintStatus("App State changed to : Background");
        return;
    }
    if (!ShowAppOpenAtResume) {
        PrintStatus("ShowAppOpenAtResume is FALSE");
        return;
    }
    // Slot 0 is preferred; slot 1 is a fallback used only with BoostAdAppOpen and at least two
    // slots.
    if (!isShowingAppopen) {
        if (HasAppOpenAd(0))
            ShowAppOpenAdIfAvailable(0);
        else if (BoostAdAppOpen && _appOpenAd.size() >= 2 && HasAppOpenAd(1))
            ShowAppOpenAdIfAvailable(1);
    }
    PrintStatus("App State changed to : Foreground");
}

void AdmobManager::OnApplicationFocus(bool focused) {
    if (!focused) return;
    // A full-screen ad gives the focus back just before it reports its close; an ad that never
    // reports it would keep its slot, the banners and the app-open cool-down stuck.
    if (onScreen_ && isActiveAndEnabled()) StartRoutine(LostCloseWatch(engine::Ref<AdmobManager>(this), onScreen_->serial));
    // The first focus gained is only recorded, so app-open ads start with the second. The
    // lost-close watch above is not held back by this.
    if (!firstFocus) {
        firstFocus = true;
        return;
    }
    PrintStatus("Screenshot likely taken");
    // Closing an app-open ad also returns the focus; while either flag is still up, that return
    // must not open another ad.
    if (!ShowAppOpenAtResume || AdsController::showingAppOpen || isShowingAppopen || _appOpenAd.empty()) return;
    if (HasAppOpenAd(0))
        ShowAppOpenAdIfAvailable(0);
    else if (_appOpenAd.size() >= 2 && HasAppOpenAd(1))
        ShowAppOpenAdIfAvailable(1);
}

engine::Routine AdmobManager::LostCloseWatch(engine::Ref<AdmobManager> self, uint64_t serial) {
    co_await engine::Wait::Realtime(kLostCloseGraceSeconds);
    // The serial ties the watch to one ad. If ad 7 closes during the grace time and ad 8 opens, 8
    // differs from 7 and the watch leaves the new ad alone. A second watch for the same ad finds
    // the record already cleared.
    if (!self || !self->onScreen_ || self->onScreen_->serial != serial) co_return;
    self->PrintStatus("The ad on screen never reported its close; ending it as closed", true);
    // Moved out first because clearing the record would drop it, and called last so that whatever
    // it puts on screen is not wiped by the clearing.
    auto closeLost = std::move(self->onScreen_->closeLost);
    self->ClearOnScreen();
    if (closeLost) closeLost();
}
