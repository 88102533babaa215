// Interstitial placements: the gate, and the loading, filler and commercial-break screens around the ad.
#include <algorithm>
#include <cmath>

#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/max_mediation.h"
#include "game/ads/placement/ads_wrapper.h"
#include "game/ads/placement/ads_wrapper_internal.h"
#include "game/ads/placement/placement_numbers.h"
#include "game/core/pref_keys.h"

namespace Tolvek::Advertisement {

using detail::Hide;
using detail::RemoteFlag;
using detail::Run;
using detail::SetFill;
using detail::SetText;
using detail::Show;

// A record that was never written reads as 0, so interstitials stay on until the value is exactly
// 1.
bool AdsWrapper::RemoveInterstitialAd() const { return engine::Prefs().readInt(PrefKeys::AdsRemovedInit, 0) == 1; }

// Only the first network whose flag is on is asked. With both flags on, a MAX manager still
// cooling down refuses the placement even when AdMob would be ready, because ShowInterstitial
// would pick MAX as well.
bool AdsWrapper::CanShowInterstitialLoading() const {
    if (RemoveInterstitialAd()) return false;
    // A manager with UseCoolDown off never passes; an absent one neither.
    auto controller = AdsController::Instance;
    if (RemoteFlag("ShowInterstitial_MAX")) {
        auto max = controller ? controller->_maxMediation : nullptr;
        // CoolDownTime_Temp is what remains of the cool-down, so 0.2 refuses and 0 or less passes.
        return max && max->UseCoolDown && max->CoolDownTime_Temp <= 0;
    }
    if (RemoteFlag("ShowInterstitial_ADMOB")) {
        auto admob = controller ? controller->_admobManager : nullptr;
        return admob && admob->UseCoolDown && admob->CoolDownTime_Temp <= 0;
    }
    return false;
}

// Tests the flags in the same order as CanShowInterstitialLoading, so a gated placement asks the
// network whose cool-down was checked. The cool-down itself is not tested here; callers that need
// it must ask the gate first.
void AdsWrapper::ShowInterstitial() {
    if (RemoveInterstitialAd()) return;
    auto controller = AdsController::Instance;
    if (!controller) return;
    if (RemoteFlag("ShowInterstitial_MAX"))
        controller->ShowInterstitialAd_Max(0);
    else if (RemoteFlag("ShowInterstitial_ADMOB"))
        controller->ShowInterstitialAd_Admob(0);
}

// --- Loading screens ---

void AdsWrapper::ShowInterstitialWithLoadingPanel(Behaviour behaviour) {
    InternetReachability(
        [self = self(), behaviour] {
            // The routine is created only once the network test has passed, so an offline call
            // leaves a loading routine already in the slot running.
            if (self) self->RestartIn(self->loadingPanelRoutine, LoadingPanelRoutine(self, behaviour));
        },
        behaviour);
}

engine::Routine AdsWrapper::LoadingPanelRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    Show(self->loadingCanvas);
    Show(self->loadingPanel);
    // Real time keeps the wait going while the game is paused with a time scale of 0. The wrapper
    // can be destroyed during any wait, hence the test of self after each one; the callback is
    // then dropped.
    co_await engine::Wait::Realtime(1.5);
    if (!self) co_return;
    self->ShowInterstitial();
    co_await engine::Wait::Realtime(0.5);
    if (!self) co_return;
    Hide(self->loadingCanvas);
    Hide(self->loadingPanel);
    // Runs after the screens are hidden, so a screen that the callback opens on the shared canvas
    // is not taken down again.
    Run(behaviour);
}

void AdsWrapper::ShowInterstitialWithLoadingText(Behaviour behaviour) {
    InternetReachability(
        [self = self(), behaviour] {
            if (self) self->RestartIn(self->loadingWithTextRoutine, LoadingTextRoutine(self, behaviour));
        },
        behaviour);
}

engine::Routine AdsWrapper::LoadingTextRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    Show(self->loadingCanvas);
    Show(self->loadingTextPanel);
    co_await engine::Wait::Realtime(1.5);
    if (!self) co_return;
    self->ShowInterstitial();
    Hide(self->loadingCanvas);
    Hide(self->loadingTextPanel);
    Run(behaviour);
}

// --- Filler bars ---

void AdsWrapper::ShowInterstitialWithFillerLoading(Behaviour behaviour) {
    // Set before the gate, so a refused or offline call also ends a pause.
    engine::Time::timeScale = 1;
    if (!CanShowInterstitialLoading() || RemoveInterstitialAd()) {
        Run(behaviour);
        return;
    }
    if (!IsInternetReachable()) {
        Run(behaviour);
        return;
    }
    fillerLoadingRoutine.Stop();
    Show(loadingCanvas);
    Show(fillerLoadingPanel);
    // Resets the bar, which still holds the text and fill of the previous run.
    SetText(fillerProgressText, "0%");
    SetFill(fillerImage, 0);
    fillerLoadingRoutine = StartRoutine(FillerLoadingRoutine(self(), std::move(behaviour)));
}

engine::Routine AdsWrapper::FillerLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    const float total = self->fillerLoadingTotalDuration;
    const float trigger = total * self->fillerLoadingAdTriggerFraction;
    float counter = 0;
    bool triggered = false;
    // The test comes before the frame time is added, so the last pass overshoots and the clamp
    // holds the bar at 100%. With a total of 2.5 and frames of 0.5 s, the counter goes 0.5, 1.0,
    // 1.5 (past the trigger of 1.25, so the ad is asked for), 2.0, 2.5 and 3.0, then the loop
    // ends.
    while (counter <= total) {
        // Shown again on each pass because an online connectivity check hides the shared canvas in
        // the middle of a run.
        Show(self->loadingCanvas);
        Show(self->fillerLoadingPanel);
        counter += engine::Time::unscaledDeltaTime;
        const float progress = std::clamp(counter / total, 0.0f, 1.0f);
        SetText(self->fillerProgressText, ProgressPercentText(progress));
        SetFill(self->fillerImage, progress);
        // The counter stays above the trigger for the rest of the run; without the latch every
        // later frame would ask for another ad.
        if (!triggered && counter >= trigger) {
            triggered = true;
            self->ShowInterstitial();
        }
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
    // The caller's flow goes on before the screen goes away.
    Run(behaviour);
    // The callback may have destroyed the wrapper, for example by changing the scene.
    if (!self) co_return;
    Hide(self->fillerLoadingPanel);
    Hide(self->loadingCanvas);
}

void AdsWrapper::ShowFillerLoading(Behaviour behaviour) {
    // The routine counts scaled time, so with a time scale of 0 the bar would never move and the
    // callback would never run.
    engine::Time::timeScale = 1;
    simpleFillerLoadingRoutine.Stop();
    Show(loadingCanvas);
    Show(simpleFillerPanel);
    SetText(simpleFillerProgressText, "0%");
    SetFill(simpleFillerImage, 0);
    simpleFillerLoadingRoutine = StartRoutine(SimpleFillerLoadingRoutine(self(), std::move(behaviour)));
}

engine::Routine AdsWrapper::SimpleFillerLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    const float total = self->simpleFillerLoadingTotalDuration;
    float counter = 0;
    while (counter <= total) {
        Show(self->loadingCanvas);
        Show(self->simpleFillerLoadingPanel);
        counter += engine::Time::deltaTime;  // scaled game time
        const float progress = std::clamp(counter / total, 0.0f, 1.0f);
        SetText(self->simpleFillerProgressText, ProgressPercentText(progress));
        SetFill(self->simpleFillerImage, progress);
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
    // Here the screens go first, then the callback.
    Hide(self->simpleFillerLoadingPanel);
    Hide(self->loadingCanvas);
    Run(behaviour);
}

// --- Commercial breaks ---

void AdsWrapper::ShowCommercialBreakInterstitial(Behaviour behaviour, float _duration, float triggerTime) {
    if (!CanShowInterstitialLoading() || RemoveInterstitialAd()) {
        Run(behaviour);
        return;
    }
    // triggerTime is a fraction of the duration; the loop asks for the interstitial there.
    RestartIn(commercialBreakRoutine, CommercialBreakLoop(self(), _duration, _duration * triggerTime, {}, std::move(behaviour)));
}

// The ad is asked for at 2.5 × 0.5 = 1.25 s.
void AdsWrapper::ShowCommercialBreakWithCooldown(Behaviour behaviour) { ShowCommercialBreakInterstitial(std::move(behaviour), 2.5f, 0.5f); }

void AdsWrapper::ShowCommercialBreak(Behaviour ad, Behaviour behaviour) {
    // No gate and no internet test: the caller's `ad` decides what runs at 2.25 s.
    Behaviour runAd = ad ? std::move(ad) : Behaviour([] {});
    // An empty callback was replaced by one that does nothing, because the loop takes an empty
    // `ad` as the order to show the wrapper's own interstitial.
    RestartIn(commercialBreakRoutine, CommercialBreakLoop(self(), 3.0f, 2.25f, std::move(runAd), std::move(behaviour)));
}

// `ad` empty: the wrapper's own interstitial at the trigger; else the caller's callback.
engine::Routine AdsWrapper::CommercialBreakLoop(engine::Ref<AdsWrapper> self, float duration, float trigger, Behaviour ad,
                                                Behaviour behaviour) {
    float counter = 0;
    bool triggered = false;
    // A negative duration skips the loop, so the callback runs with no screen and no ad.
    while (counter <= duration) {
        Show(self->loadingCanvas);
        Show(self->commercialBreakPanel);
        counter += engine::Time::unscaledDeltaTime;
        if (!triggered && counter >= trigger) {
            triggered = true;
            if (ad)
                ad();
            else
                self->ShowInterstitial();
            // The caller's `ad` can destroy the wrapper; the break then ends without running
            // behaviour.
            if (!self) co_return;
        }
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
    Run(behaviour);
    if (!self) co_return;
    Hide(self->commercialBreakPanel);
    Hide(self->loadingCanvas);
}

// --- Countdown before a break ---

void AdsWrapper::ShowInterstitialWithLoadingCount(Behaviour behaviour) {
    if (!CanShowInterstitialLoading() || RemoveInterstitialAd() || !IsInternetReachable()) {
        Run(behaviour);
        return;
    }
    // The old countdown must stop before currentTime is set, since both would count down the same
    // field.
    countDownInterstitial.Stop();
    // A countdownTime of 3.7 starts at 3; anything below 1 gives 0, which skips the numbers and
    // goes straight to the break.
    currentTime = std::trunc(countdownTime);
    Show(loadingCanvas);
    Show(loadingCountPanel);
    countDownInterstitial = StartRoutine(CountdownRoutine(self(), std::move(behaviour)));
}

engine::Routine AdsWrapper::CountdownRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    // Rounding up keeps each number on screen for about a second: 3.0 and 2.98 show 3, 2.0 shows
    // 2, and 0 ends the loop.
    int shown = static_cast<int>(std::ceil(self->currentTime));
    while (shown > 0) {
        Show(self->loadingCanvas);
        Show(self->loadingCountPanel);
        SetText(self->loadingCountText, std::to_string(shown));
        self->currentTime -= engine::Time::unscaledDeltaTime;
        shown = static_cast<int>(std::ceil(self->currentTime));
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
    self->currentTime = 0;
    // The canvas stays up here because the break that follows uses it too.
    Hide(self->loadingCountPanel);
    // Hides the canvas itself because a break refused by the gate never reaches the loop that
    // would do it.
    Behaviour after = [self, behaviour] {
        Run(behaviour);
        if (self) Hide(self->loadingCanvas);
    };
    // The gate is asked a second time here. If it now refuses, `after` runs inside this call,
    // before the last Run below.
    self->ShowCommercialBreakInterstitial(std::move(after), 2.5f, 0.75f);
    if (!self) co_return;
    Run(behaviour);
}

}  // namespace Tolvek::Advertisement
