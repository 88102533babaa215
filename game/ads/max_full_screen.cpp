// MAX interstitial, rewarded and app-open units: loads, shows, SDK callbacks, pause and focus.
#include <string>

#include "engine/scene.h"
#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/max_mediation.h"

namespace {

using sdk::max::AdInfo;
using sdk::max::ErrorInfo;
using sdk::max::MaxSdk;
using sdk::max::MaxSdkCallbacks;

}  // namespace

// ---- Subscriptions -----------------------------------------------------------------------------

template <class Events>
void MaxMediation::SubscribeFullScreenFormat(const FullScreenHandlers& on) {
    // Connects one ad format to its handlers through member pointers, so the three formats share
    // this wiring. Each lambda holds a Ref and tests it first, because an SDK event may arrive
    // after the component is gone.
    engine::Ref<MaxMediation> self(this);
    Keep(Events::OnAdLoadedEvent, Events::OnAdLoadedEvent += [self, on](const std::string& id, AdInfo) {
        if (self) ((*self).*on.loaded)(id);
    });
    Keep(Events::OnAdLoadFailedEvent, Events::OnAdLoadFailedEvent += [self, on](const std::string& id, ErrorInfo error) {
        if (self) ((*self).*on.loadFailed)(id, error);
    });
    Keep(Events::OnAdDisplayedEvent, Events::OnAdDisplayedEvent += [self, on](const std::string& id, AdInfo) {
        if (self) ((*self).*on.displayed)(id);
    });
    // A failed display and a normal close both lead to the ended handler; the error pointer tells
    // them apart, and it is null for a close. It points to the lambda's own parameter, so a
    // handler must not keep it.
    Keep(Events::OnAdDisplayFailedEvent, Events::OnAdDisplayFailedEvent += [self, on](const std::string& id, ErrorInfo error, AdInfo) {
        if (self) ((*self).*on.ended)(id, &error);
    });
    Keep(Events::OnAdHiddenEvent, Events::OnAdHiddenEvent += [self, on](const std::string& id, AdInfo) {
        if (self) ((*self).*on.ended)(id, nullptr);
    });
}

void MaxMediation::SubscribeFullScreenEvents() {
    // A second round of subscriptions would run every handler twice for each event.
    if (fullScreenEventsAssigned_) return;
    fullScreenEventsAssigned_ = true;
    engine::Ref<MaxMediation> self(this);

    using I = MaxSdkCallbacks::Interstitial;
    // The handlers are matched by position. Loaded and displayed have the same signature, so
    // swapping those two would still compile.
    SubscribeFullScreenFormat<I>({&MaxMediation::OnInterstitialLoaded, &MaxMediation::OnInterstitialLoadFailed,
                                  &MaxMediation::OnInterstitialDisplayed, &MaxMediation::OnInterstitialEnded});
    Keep(I::OnAdRevenuePaidEvent, I::OnAdRevenuePaidEvent += [self](const std::string&, AdInfo info) {
        if (!self) return;
        self->PrintStatus("Interstitial revenue paid");
        AdRevenue::ReportMaxPaid(info, AdTypeCode::Interstitial);
    });

    using R = MaxSdkCallbacks::Rewarded;
    SubscribeFullScreenFormat<R>({&MaxMediation::OnRewardedLoaded, &MaxMediation::OnRewardedLoadFailed,
                                  &MaxMediation::OnRewardedDisplayed, &MaxMediation::OnRewardedEnded});
    Keep(R::OnAdClickedEvent, R::OnAdClickedEvent += [self](const std::string&, AdInfo) {
        if (self) self->PrintStatus("Max Rewarded ad clicked");
    });
    // The unit id is dropped because the reward state belongs to the latest show, not to a slot.
    Keep(R::OnAdReceivedRewardEvent, R::OnAdReceivedRewardEvent += [self](const std::string&, sdk::max::Reward, AdInfo) {
        if (self) self->OnRewardReceived();
    });
    Keep(R::OnAdRevenuePaidEvent, R::OnAdRevenuePaidEvent += [self](const std::string&, AdInfo info) {
        if (!self) return;
        self->PrintStatus("Rewarded revenue paid");
        AdRevenue::ReportMaxPaid(info, AdTypeCode::Rewarded);
    });

    using A = MaxSdkCallbacks::AppOpen;
    SubscribeFullScreenFormat<A>({&MaxMediation::OnAppOpenLoaded, &MaxMediation::OnAppOpenLoadFailed,
                                  &MaxMediation::OnAppOpenDisplayed, &MaxMediation::OnAppOpenEnded});
    Keep(A::OnAdRevenuePaidEvent, A::OnAdRevenuePaidEvent += [self](const std::string& id, AdInfo info) {
        if (!self) return;
        // Unlike the other two formats, app-open revenue is reported only when the id belongs to
        // one of this component's slots.
        self->appOpenSlots_.ForId(id, [&](size_t) {
            self->PrintStatus("AppOpen revenue paid");
            AdRevenue::ReportMaxPaid(info, AdTypeCode::AppOpen);
        });
    });
}

// ---- Interstitial ------------------------------------------------------------------------------

void MaxMediation::LoadInterstitial(int index) {
    // The load is only requested here; its outcome arrives in OnInterstitialLoaded or
    // OnInterstitialLoadFailed. A call made while an earlier load is still running is passed on to
    // the SDK as well.
    if (lowRam) {
        PrintStatus("Cant Load Interstitial Max: LowRAM");
        return;
    }
    if (_adsRemoved) {
        PrintStatus("Ads are Removed Through RemoveAds");
        return;
    }
    // Has to come before the cast and the indexing below, which rely on an index inside the list.
    if (!ValidSlot(InterstitialAdUnitId.size(), index)) return;
    MaxSdk::LoadInterstitial(InterstitialAdUnitId[size_t(index)]);
    PrintStatus("Load Interstital for Max Interstitail called");
}

// Readiness is asked of the SDK, not read from isInterstitialAdReady. If no ad is ready, the call
// turns into a load request and nothing is shown later by itself; the caller has to ask again.
void MaxMediation::ShowInterstitialAd(int index) {
    if (lowRam) {
        PrintStatus("Cant Load Interstitial Max: LowRAM");
        return;
    }
    if (!ValidSlot(InterstitialAdUnitId.size(), index)) {
        PrintStatus("InterstitialAdUnitId is empty, or index is out of range");
        return;
    }
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    const std::string& id = InterstitialAdUnitId[size_t(index)];
    if (MaxSdk::IsInterstitialReady(id)) {
        // Set before the ad opens, because showing it can send the app through pause and focus
        // changes, and the way back must not trigger an app-open ad on top.
        if (adsController) adsController->_appOpenCooldownActive = true;
        MaxSdk::ShowInterstitial(id);
        PrintStatus("Max Interstitail Ad Showing");
        // Raised at the show call, ahead of the SDK's displayed event. If the display then fails,
        // OnInterstitialEnded still runs CloseFullScreenAd.
        AdsController::FullScreenAd_Shown.Invoke();
        return;
    }
    PrintStatus("Called Show Max Interstitail Ad But Not Loaded");
    LoadInterstitial(index);
}

void MaxMediation::OnInterstitialLoaded(const std::string& id) {
    interstitialSlots_.ForId(id, [&](size_t i) {
        PrintStatus("Interstitial loaded");
        isInterstitialAdReady[i] = true;
        if (adsController)
            RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_Loaded, adsController->InterstitialAdEvents.OnInterstitial_Loaded);
    });
}

// No retry is started here; the next load comes from a later load or show call.
void MaxMediation::OnInterstitialLoadFailed(const std::string& id, const ErrorInfo& error) {
    interstitialSlots_.ForId(id, [&](size_t i) {
        isInterstitialAdReady[i] = false;
        if (adsController)
            RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_FailedToLoad,
                         adsController->InterstitialAdEvents.OnInterstitial_FailedToLoad);
        PrintStatus("Interstitial Ad Failed to load, Reason: " + error.ToString());
        PrintStatus("Interstitial failed to load with error code: " + sdk::max::ToString(error.code));
    });
}

// The unit counts as showing only from this event on, not from the show call. MarkOnScreen makes a
// LostCloseWatch started for an earlier ad give up.
void MaxMediation::OnInterstitialDisplayed(const std::string& id) {
    interstitialSlots_.ForId(id, [&](size_t i) {
        PrintStatus("Max Interstitial Displayed");
        isShowingInterstitial[i] = true;
        MarkOnScreen();
        if (adsController)
            RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_Shown, adsController->InterstitialAdEvents.OnInterstitial_Shown);
    });
}

// Common ending for a hidden ad, a failed display and an ad that LostCloseWatch gives up on. The
// slot is freed and reloaded first, then the cool-downs restart, and the game's events come last,
// so listeners find the unit already marked as not showing.
void MaxMediation::OnInterstitialEnded(const std::string& id, const ErrorInfo* displayError) {
    interstitialSlots_.ForId(id, [&](size_t i) {
        // A hidden event for a unit that is not showing was delivered twice (or after the
        // lost-close watch already ended the ad); it must not restart loads and cool-downs again.
        if (!interstitialSlots_.Ends(i, displayError != nullptr)) return;
        if (displayError) PrintStatus("Interstitial failed to display with error code: " + sdk::max::ToString(displayError->code));
        isShowingInterstitial[i] = false;
        // Cleared before the reload, so that it cannot overwrite the ready mark of the new ad.
        isInterstitialAdReady[i] = false;
        LoadInterstitial(int(i));
        AdsController::CloseFullScreenAd(adsController);
        StartInterstitialCoolDown();
        RestartAppOpenCooldown();
        if (displayError) {
            if (adsController)
                RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_FailedToShow,
                             adsController->InterstitialAdEvents.OnInterstitial_FailedToShow);
            // A failed display stops here: OnInterstitialClosedAction is raised only for an ad
            // that ended as closed.
            return;
        }
        if (adsController)
            RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_Closed, adsController->InterstitialAdEvents.OnInterstitial_Closed);
        AdsController::OnInterstitialClosedAction.Invoke();
        PrintStatus("Max Interstitial dismissed");
    });
}

// ---- Rewarded ----------------------------------------------------------------------------------

void MaxMediation::LoadRewardedAd(int index) {
    // Rewarded ads depend on _adsRemovedAll, so they still load when only _adsRemoved is set,
    // which stops interstitial and app-open loads.
    if (_adsRemovedAll) {
        PrintStatus("Ads Are Removed Through RemoveAdsAll");
        return;
    }
    if (lowRam) {
        PrintStatus("Cant Load Interstitial Max LowRAM");
        return;
    }
    if (!ValidSlot(RewardedAdUnitId.size(), index)) return;
    MaxSdk::LoadRewardedAd(RewardedAdUnitId[size_t(index)]);
}

// The callbacks are stored only once the SDK has an ad ready; on the earlier returns neither of
// them is called.
void MaxMediation::ShowRewardedAd(int index, AdCallback reward, AdCallback failed) {
    if (lowRam) {
        PrintStatus("Cant Load Interstitial Max LowRAM");
        return;
    }
    if (!ValidSlot(RewardedAdUnitId.size(), index)) {
        PrintStatus("RewardedAdUnitId is empty, or index is out of range");
        return;
    }
    const std::string& id = RewardedAdUnitId[size_t(index)];
    if (!MaxSdk::IsRewardedAdReady(id)) {
        LoadRewardedAd(index);
        return;
    }
    // Callbacks, flag and show number must be in place before the SDK call, since the reward and
    // close handlers read them.
    _reward = std::move(reward);
    _failed = std::move(failed);
    rewardGiven = false;
    // Gives each show its own number, which lets LateRewardGrace tell this show's reward from that
    // of a later one.
    ++rewardedShow_;
    if (adsController) adsController->_appOpenCooldownActive = true;
    MaxSdk::ShowRewardedAd(id);
    AdsController::FullScreenAd_Shown.Invoke();
}

void MaxMediation::OnRewardedLoaded(const std::string& id) {
    rewardedSlots_.ForId(id, [&](size_t i) {
        PrintStatus("Max Rewarded ad loaded");
        isRewardedAdReady[i] = true;
        if (adsController) RaiseAdEvent(adsController->RewardedAdEvents.onRewarded_Loaded, adsController->RewardedAdEvents.OnRewarded_Loaded);
    });
}

void MaxMediation::OnRewardedLoadFailed(const std::string& id, const ErrorInfo& error) {
    rewardedSlots_.ForId(id, [&](size_t i) {
        isRewardedAdReady[i] = false;
        if (adsController)
            RaiseAdEvent(adsController->RewardedAdEvents.onRewarded_FailedToLoad, adsController->RewardedAdEvents.OnRewarded_FailedToLoad);
        PrintStatus("Max Rewarded failed to load with error Reason: " + error.ToString());
        PrintStatus("Max Rewarded failed to load with error code: " + sdk::max::ToString(error.code));
    });
}

void MaxMediation::OnRewardedDisplayed(const std::string& id) {
    rewardedSlots_.ForId(id, [&](size_t i) {
        PrintStatus("Max Rewarded ad displayed");
        isShowingRewarded[i] = true;
        MarkOnScreen();
        if (adsController) RaiseAdEvent(adsController->RewardedAdEvents.onRewarded_Shown, adsController->RewardedAdEvents.OnRewarded_Shown);
    });
}

void MaxMediation::OnRewardReceived() {
    // At most one reward per shown ad, also when the SDK reports it twice.
    if (rewardGiven) return;
    // Set before the callback runs: if the callback starts another rewarded show, that show's
    // reset to false must not be overwritten afterwards.
    rewardGiven = true;
    // Tells a waiting LateRewardGrace that this show has been paid, so it drops its failure
    // callback.
    rewardedForShow_ = rewardedShow_;
    Invoke(_reward);
    PrintStatus("Rewarded ad received reward");
}

// Ends a rewarded ad and settles which answer the game gets. The reward callback may have run
// already; if it has not, the failure callback follows either at once or after the grace wait.
void MaxMediation::OnRewardedEnded(const std::string& id, const ErrorInfo* displayError) {
    rewardedSlots_.ForId(id, [&](size_t i) {
        if (!rewardedSlots_.Ends(i, displayError != nullptr)) return;  // delivered twice, or already ended
        if (displayError) {
            PrintStatus("Max Rewarded ad failed to display with error code: " + sdk::max::ToString(displayError->code));
            LoadRewardedAd(int(i));
            // An ad that could not be displayed has no late reward to wait for, so the failure is
            // reported at once.
            if (!rewardGiven) Invoke(_failed);
        } else {
            // After a close there are three outcomes: a reward already given needs no further
            // answer, an active component waits in LateRewardGrace, and an inactive one reports
            // the failure immediately instead of starting a routine.
            PrintStatus("Rewarded ad dismissed");
            LoadRewardedAd(int(i));
            // Some devices deliver the reward just after the close: the failure waits a moment.
            if (!rewardGiven && isActiveAndEnabled())
                StartRoutine(LateRewardGrace(engine::Ref<MaxMediation>(this), rewardedShow_));
            else if (!rewardGiven)
                Invoke(_failed);
        }
        isShowingRewarded[i] = false;
        isRewardedAdReady[i] = false;
        AdsController::CloseFullScreenAd(adsController);
        RestartAppOpenCooldown();
        if (adsController) {
            if (displayError)
                RaiseAdEvent(adsController->RewardedAdEvents.onRewarded_FailedToShow, adsController->RewardedAdEvents.OnRewarded_FailedToShow);
            else
                RaiseAdEvent(adsController->RewardedAdEvents.onRewarded_Closed, adsController->RewardedAdEvents.OnRewarded_Closed);
        }
    });
}

// Reports a failure unless the reward for the given show arrives within the grace time. For
// example, show 3 closes unpaid: a reward that sets rewardedForShow_ to 3 silences it, while one
// recorded for show 4 does not.
engine::Routine MaxMediation::LateRewardGrace(engine::Ref<MaxMediation> self, uint64_t show) {
    // Copied before the wait, because a new ShowRewardedAd call replaces _failed with its own
    // callback.
    AdCallback failed = self->_failed;
    // Counted in real time, so a game paused at time scale 0 still gets its answer.
    co_await engine::Wait::Realtime(kLateRewardGraceSeconds);
    // A newer show does not cancel this one's answer; only this show's reward does.
    if (!self || self->rewardedForShow_ == show) co_return;
    Invoke(failed);
}

// ---- App-open ----------------------------------------------------------------------------------

void MaxMediation::LoadAppOpen(int index) {
    if (_adsRemoved) {
        PrintStatus("Ads Are Removed Through RemoveAds");
        return;
    }
    if (_AppOpenAdUnit.empty()) {
        PrintStatus("MAX _AppOpenAdUnit is Empty, Returning");
        return;
    }
    // ValidSlot must be tested first; the short circuit keeps a bad index away from the list.
    if (!ValidSlot(AppOpenAdId.size(), index) || AppOpenAdId[size_t(index)].empty()) {
        PrintStatus("MAX_AppOpenAdId is Empty, Returning");
        return;
    }
    if (lowRam) {
        PrintStatus("Cant Load AppOpen Max: LowRAM");
        return;
    }
    const size_t i = size_t(index);
    // The flag outlasts the load itself: it is cleared when a load fails or the ad ends, not when
    // the ad is loaded. While a loaded ad waits to be shown, further calls therefore stop here.
    if (isLoadingAppopenAd[i]) {
        PrintStatus("IsloadingAppOpen Max = true Already");
        return;
    }
    isLoadingAppopenAd[i] = true;
    MaxSdk::LoadAppOpenAd(AppOpenAdId[i]);
    PrintStatus("Load AppOpen for Max called");
}

// Shows the ad only if no cool-down is active and the SDK has one ready; a missing ad turns the
// call into a load request.
void MaxMediation::ShowAppOpenAdIfAvailable(int index) {
    PrintStatus("ShowAppOpenAdIfAvailable CALLED");
    if (!ValidSlot(AppOpenAdId.size(), index)) {
        PrintStatus("AppOpenAdId  index is out of range");
        return;
    }
    // The shows in this file set this flag, which keeps an app-open ad from following straight on
    // another full-screen ad. Without a controller there is no cool-down to respect.
    if (adsController && adsController->_appOpenCooldownActive) {
        PrintStatus("App open cooldown active, skipping app open ad");
        return;
    }
    const size_t i = size_t(index);
    if (AppOpenAdId[i].empty()) {
        PrintStatus("MAX_AppOpenAdId is Empty, Returning");
        return;
    }
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    if (lowRam) {
        PrintStatus("Cant Load AppOpen Max: LowRAM");
        return;
    }
    if (!MaxSdk::IsAppOpenAdReady(AppOpenAdId[i])) {
        PrintStatus("Called Show Max AppOpen Ad But Not Loaded");
        LoadAppOpen(index);
        return;
    }
    MaxSdk::ShowAppOpenAd(AppOpenAdId[i]);
    PrintStatus("Max AppOpen Ad Showing");
    // Stays set until OnAppOpenEnded clears it, also when the display fails.
    AdsController::showingAppOpen = true;
    AdsController::FullScreenAd_Shown.Invoke();
    if (adsController) adsController->_appOpenCooldownActive = true;
}

void MaxMediation::OnAppOpenLoaded(const std::string& id) {
    appOpenSlots_.ForId(id, [&](size_t i) {
        isAppOpenAdReady[i] = true;
        if (adsController) RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_Loaded, adsController->AppOpenAdEvents.OnAppOpen_Loaded);
        AppOpenStartupRule(int(i));
        PrintStatus("AppOpen loaded");
    });
}

// Runs after each app-open load but shows an ad only once, and only while the scene with build
// index 0 is active. A load that finishes in another scene leaves the startup flag set.
void MaxMediation::AppOpenStartupRule(int index) {
    if (!(ShowAppOpenAtStartup && engine::SceneManager::GetActiveScene().buildIndex() == 0)) {
        PrintStatus("AppOpen loaded but scene index is not 0");
        return;
    }
    // Cleared before the show, so the startup chance is used up even if the show call finds no ad
    // ready.
    ShowAppOpenAtStartup = false;
    // The replacement uses interstitial slot 0, whatever app-open index was loaded.
    if (ShowInterstitialInsteadOfAppOpen && interstitialOptions.ShowInterstitialInStart && !InterstitialAdUnitId.empty() &&
        !InterstitialAdUnitId[0].empty()) {
        PrintStatus("AppOpen loaded so Show AppOpen in Interstitial");
        ShowInterstitialAd(0);
        return;
    }
    PrintStatus("AppOpen loaded so Show AppOpen");
    ShowAppOpenAdIfAvailable(index);
}

void MaxMediation::OnAppOpenLoadFailed(const std::string& id, const ErrorInfo& error) {
    appOpenSlots_.ForId(id, [&](size_t i) {
        isAppOpenAdReady[i] = false;
        // Without this, LoadAppOpen would refuse each later attempt for the slot as already
        // loading.
        isLoadingAppopenAd[i] = false;
        if (adsController)
            RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_FailedToLoad, adsController->AppOpenAdEvents.OnAppOpen_FailedToLoad);
        PrintStatus("AppOpen Ad Failed to load, Reason: " + error.ToString());
        PrintStatus("AppOpen failed to load with error code: " + sdk::max::ToString(error.code));
    });
}

void MaxMediation::OnAppOpenDisplayed(const std::string& id) {
    appOpenSlots_.ForId(id, [&](size_t i) {
        PrintStatus("Max AppOpen Displayed");
        isShowingAppOpen[i] = true;
        MarkOnScreen();
        if (adsController) RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_Shown, adsController->AppOpenAdEvents.OnAppOpen_Shown);
    });
}

void MaxMediation::OnAppOpenEnded(const std::string& id, const ErrorInfo* displayError) {
    appOpenSlots_.ForId(id, [&](size_t i) {
        if (!appOpenSlots_.Ends(i, displayError != nullptr)) return;  // delivered twice, or already ended
        isShowingAppOpen[i] = false;
        // Must be cleared before the reload below, or LoadAppOpen would return without requesting
        // anything.
        isLoadingAppopenAd[i] = false;
        isAppOpenAdReady[i] = false;
        AdsController::showingAppOpen = false;
        // App-open ads are reloaded only when they are wanted on resume; interstitial and rewarded
        // units ask for a new ad after each ending.
        if (ShowAppOpenAtResume) LoadAppOpen(int(i));
        AdsController::CloseFullScreenAd(adsController);
        RestartAppOpenCooldown();
        // The state above is reset with or without a controller; only the events need one.
        if (!adsController) return;
        if (displayError) {
            RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_FailedToShow, adsController->AppOpenAdEvents.OnAppOpen_FailedToShow);
        } else {
            RaiseAdEvent(adsController->AppOpenAdEvents.onAppOpen_Closed, adsController->AppOpenAdEvents.OnAppOpen_Closed);
            PrintStatus("Max AppOpen dismissed");
        }
    });
}

// ---- Pause, focus and the lost-close watch -----------------------------------------------------

void MaxMediation::ShowAppOpenOnReturn() {
    // Slot 0 goes first. Slot 1 is a fallback that needs BoostAdAppOpen and at least two ids: with
    // slot 0 not ready and slot 1 ready, slot 1 is shown. If neither is marked ready, nothing
    // happens and no load is requested.
    if (!AppOpenAdId.empty() && isAppOpenAdReady[0])
        ShowAppOpenAdIfAvailable(0);
    else if (BoostAdAppOpen && AppOpenAdId.size() >= 2 && isAppOpenAdReady[1])
        ShowAppOpenAdIfAvailable(1);
}

void MaxMediation::OnApplicationPause(bool pauseStatus) {
    if (!adsController) return;  // nothing to report to: the controller is gone
    if (!adsController->_admobManager) {
        PrintStatus("_admobManager is NULL");
        return;
    }
    // The first call only sets the mark, whatever its argument, and this method does not clear it.
    // With the calls false, true, false, the first two end here and the third goes on as a return
    // to the game.
    if (pauseStatus || !paused) {
        paused = true;
        PrintStatus("AppState changed to PAUSED ");
        return;
    }
    PrintStatus("AppState changed to UNPAUSED ");
    // Also covers the return from one of this component's own ads, whose show call set the flag.
    if (adsController->_appOpenCooldownActive) {
        PrintStatus("App open cooldown active, skipping app open ad");
        return;
    }
    if (!ShowAppOpenAtResume) {
        PrintStatus("ShowAppOpenAtResume is FALSE");
        return;
    }
    if (ShowInterstitialInsteadOfAppOpen && interstitialOptions.ShowAtBackgroundForeground && !InterstitialAdUnitId.empty() &&
        !InterstitialAdUnitId[0].empty()) {
        ShowInterstitialAd(0);
        return;
    }
    ShowAppOpenOnReturn();
}

void MaxMediation::OnApplicationFocus(bool focused) {
    if (!focused) return;
    // A full-screen ad gives the focus back just before it reports hidden; an ad that never
    // reports it would keep the banners down and the unit marked showing for the rest of the run.
    if (AnyFullScreenAdShowing() && isActiveAndEnabled()) StartRoutine(LostCloseWatch(engine::Ref<MaxMediation>(this), showSerial_));
    // The first focus gained only sets the flag; from the second one on, it counts as a return to
    // the game.
    if (!firstFocus) {
        firstFocus = true;
        return;
    }
    // A return may bring both a pause and a focus callback. Whichever shows an ad first sets the
    // controller's cool-down flag, and that stops the other one.
    if (!ShowAppOpenAtResume || AppOpenAdId.empty() || isShowingAppOpen[0]) return;
    ShowAppOpenOnReturn();
}

// Counts the ads that reached the screen, so a watch can tell whether the ad it was started for is
// still the latest.
void MaxMediation::MarkOnScreen() { ++showSerial_; }

// Ends an ad as closed if it is still marked showing after the grace time, in place of the hidden
// event that did not come.
engine::Routine MaxMediation::LostCloseWatch(engine::Ref<MaxMediation> self, uint64_t serial) {
    co_await engine::Wait::Realtime(AdmobManager::kLostCloseGraceSeconds);
    // Gives up if the component is gone, a newer ad has reached the screen, or the ad has ended
    // meanwhile. Several focus changes can start several watches for one ad; once the first has
    // ended it, the others stop here.
    if (!self || self->showSerial_ != serial || !self->AnyFullScreenAdShowing()) co_return;
    self->PrintStatus("The ad on screen never reported hidden; ending it as closed", true);
    // The null error makes this an ordinary close, with reload, cool-downs and closed events. A
    // hidden event that still arrives later is turned away by the Ends test.
    self->interstitialSlots_.ForEachShowing([&](const std::string& id) {
        if (self) self->OnInterstitialEnded(id, nullptr);
    });
    // A rewarded ad without a reward goes through the same late-reward handling as after a real
    // close.
    self->rewardedSlots_.ForEachShowing([&](const std::string& id) {
        if (self) self->OnRewardedEnded(id, nullptr);
    });
    self->appOpenSlots_.ForEachShowing([&](const std::string& id) {
        if (self) self->OnAppOpenEnded(id, nullptr);
    });
}
