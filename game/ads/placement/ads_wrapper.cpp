// The placement layer's life: creation, the subscriptions it holds while enabled, and the stop handler.
#include "game/ads/placement/ads_wrapper.h"

#include "game/ads/ads_controller.h"
#include "game/ads/placement/ads_wrapper_internal.h"
#include "game/services/firebase_remote_config_handler.h"

namespace Tolvek::Advertisement {

using detail::Hide;
using detail::Shown;

void AdsWrapper::OnSingletonAwake() { RegisterOperations(); }

void AdsWrapper::OnEnable() {
    // A duplicate is destroyed in its creation step but still gets OnEnable this frame.
    if (!IsKeptInstance()) return;
    remoteConfigUpdated_ = NotificationSubscription(FirebaseRemoteConfigHandler::OnRemoteConfigUpdated, [self = self()] {
        if (self) self->RemoteConfig();
    });
    interstitialClosed_ = NotificationSubscription(AdsController::OnInterstitialClosedAction, [self = self()] {
        if (self) self->StartRuntimeCommercial();
    });
    stopRuntimeCommercialEventBinding = std::make_shared<Tolvek::Events::EventBinding<OnStopRuntimeCommercial>>(
        Tolvek::Events::EventBinding<OnStopRuntimeCommercial>::NoArgsCallback([self = self()] {
            if (self) self->StopCountdownOnEvent();
        }));
    Tolvek::Events::EventBus<OnStopRuntimeCommercial>::Register(stopRuntimeCommercialEventBinding);
}

void AdsWrapper::OnDisable() {
    remoteConfigUpdated_.Reset();
    interstitialClosed_.Reset();
    Tolvek::Events::EventBus<OnStopRuntimeCommercial>::Deregister(stopRuntimeCommercialEventBinding);
    Tolvek::Events::EventBus<OnEnterLeftSidedAd>::Deregister(enterLeftSidedAdEventBinding);
    Tolvek::Events::EventBus<OnExitLeftSidedAd>::Deregister(exitLeftSidedAdEventBinding);
}

void AdsWrapper::StopCountdownOnEvent() {
    currentTime = 0;
    // The canvas stays while another screen that shares it is up.
    const bool otherScreenUp = Shown(loadingPanel) || Shown(loadingTextPanel) || Shown(fillerLoadingPanel) ||
                               Shown(adNotAvailable) || Shown(noInternetPanel);
    if (!otherScreenUp) Hide(loadingCanvas);
    Hide(loadingCountPanel);
    countDownInterstitial.Stop();
}

void AdsWrapper::RestartIn(engine::RoutineHandle& slot, engine::Routine routine) {
    slot.Stop();
    slot = StartRoutine(std::move(routine));
}

}  // namespace Tolvek::Advertisement
