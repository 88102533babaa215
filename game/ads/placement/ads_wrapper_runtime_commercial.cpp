// The runtime commercial: during play, a 3-2-1 countdown and a commercial break every adAfterSeconds.
#include "engine/scene.h"
#include "game/ads/placement/ads_wrapper.h"

namespace Tolvek::Advertisement {

namespace {
// The tracking gate and the splash screen never get a commercial.
bool SceneRefusesCommercials() {
    const int buildIndex = engine::SceneManager::GetActiveScene().buildIndex();
    return buildIndex == 0 || buildIndex == 1;
}
}  // namespace

void AdsWrapper::StartRuntimeCommercial() {
    runtimeInterstitial.Stop();
    if (SceneRefusesCommercials()) return;
    runtimeInterstitial = StartRoutine(RuntimeCommercialTimer(self(), adAfterSeconds));
}

void AdsWrapper::StopRuntimeCommercial() { runtimeInterstitial.Stop(); }

// Scaled game time, so a paused game (time scale 0) holds the timer.
engine::Routine AdsWrapper::RuntimeCommercialTimer(engine::Ref<AdsWrapper> self, float delay) {
    co_await engine::Wait::Seconds(delay);
    if (!self) co_return;
    self->ShowInterstitialWithLoadingCount([self] {
        if (self) self->StartRuntimeCommercial();
    });
}

}  // namespace Tolvek::Advertisement
