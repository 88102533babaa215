// Rewarded placements and the short ad-not-available notice.
#include "engine/time.h"
#include "game/ads/ads_controller.h"
#include "game/ads/placement/ads_wrapper.h"
#include "game/ads/placement/ads_wrapper_internal.h"

namespace Tolvek::Advertisement {

using detail::Hide;
using detail::RemoteFlag;
using detail::Run;
using detail::Show;

// Requests rewarded ads through the controller and runs two timed sequences beside them. The
// overloads with three callbacks test the connection and then hand over to those with two, which
// choose MAX before AdMob by remote flag and pass the callbacks on. The loading-panel variant and
// the notice are routines that test their handle to the wrapper after each wait and end if it is
// gone.
void AdsWrapper::ShowRewardedAds(Behaviour reward, Behaviour noInternet, Behaviour notAvailable) {
    if (!IsInternetReachable()) {
        Run(noInternet);
        return;
    }
    ShowRewardedAds(std::move(reward), std::move(notAvailable));
}

// Neither rewarded flag on: no request and no callback, so callers must not wait for an answer.
void AdsWrapper::ShowRewardedAds(Behaviour reward, Behaviour notAvailable) {
    auto controller = AdsController::Instance;
    // As with both flags off, the callbacks are dropped without being run.
    if (!controller) return;
    if (RemoteFlag("ShowReward_MAX"))
        controller->ShowRewardedAd_Max(0, std::move(reward), std::move(notAvailable));
    else if (RemoteFlag("ShowReward_ADMOB"))
        controller->ShowRewardedAd_Admob(0, std::move(reward), std::move(notAvailable));
}

void AdsWrapper::ShowRewardedAdsLoading(Behaviour reward, Behaviour noInternet, Behaviour notAvailable) {
    if (!IsInternetReachable()) {
        // Offline, only noInternet runs; reward and notAvailable are dropped and no ad is
        // requested.
        Run(noInternet);
        return;
    }
    ShowRewardedAdsLoading(std::move(reward), std::move(notAvailable));
}

void AdsWrapper::ShowRewardedAdsLoading(Behaviour reward, Behaviour notAvailable) {
    auto controller = AdsController::Instance;
    if (!controller) return;
    if (RemoteFlag("ShowReward_MAX"))
        controller->ShowRewardedAd_Loading_Max(0, std::move(reward), std::move(notAvailable));
    else if (RemoteFlag("ShowReward_ADMOB"))
        controller->ShowRewardedAd_Loading_Admob(0, std::move(reward), std::move(notAvailable));
}

void AdsWrapper::ShowRewardedAdsWithLoadingPanel(Behaviour behaviour) {
    RestartIn(rewardAdLoadingRoutine, RewardAdLoadingRoutine(self(), std::move(behaviour)));
}

// No screen: behaviour runs 0.75 s of real time in, whatever the ad does.
engine::Routine AdsWrapper::RewardAdLoadingRoutine(engine::Ref<AdsWrapper> self, Behaviour behaviour) {
    // Two callbacks select the overload without the connection test, so being offline does not
    // stop the timer below.
    self->ShowRewardedAds(Behaviour{}, Behaviour{});
    float counter = 0;
    bool ran = false;
    while (counter <= 1.5f) {
        // With frames of 0.25 s the counter reaches 0.75 on the third pass, where behaviour runs,
        // and 1.75 on the seventh, which ends the loop. Adding before testing means that even a
        // single 2 s frame still runs behaviour.
        counter += engine::Time::unscaledDeltaTime;
        if (!ran && counter >= 0.75f) {
            // Without this flag behaviour would run again on each later pass.
            ran = true;
            Run(behaviour);
            // behaviour is the caller's code and may destroy the wrapper, so the handle is tested
            // here as well as after the wait.
            if (!self) co_return;
        }
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
}

// In no slot: overlapping notices each hide the screen 2 s after their own start.
void AdsWrapper::ShowAdNotAvailable() { StartRoutine(AdNotAvailableRoutine(self())); }

engine::Routine AdsWrapper::AdNotAvailableRoutine(engine::Ref<AdsWrapper> self) {
    Show(self->loadingCanvas);
    Show(self->adNotAvailable);
    // Real time lets the notice close even while the game is paused at time scale 0.
    co_await engine::Wait::Realtime(2.0);
    if (!self) co_return;
    Hide(self->loadingCanvas);
    Hide(self->adNotAvailable);
}

}  // namespace Tolvek::Advertisement
