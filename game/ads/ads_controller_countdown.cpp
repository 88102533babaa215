// The ad controller's loading countdown before a full-screen ad, counted in real time.
#include <algorithm>
#include <string>

#include "engine/time.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "engine/audio/audio_listener.h"
#include "game/ads/max_mediation.h"

// Holds a full-screen ad back behind a countdown that gives it time to load, then asks for it to
// be shown. StartCountdown copies the panel settings into the request and starts CountdownRoutine,
// which opens the panel, sets time scale and volume, calls RequestAwaitedLoads and then asks
// AwaitedAdReady after each second whether it may stop early. Once time and sound are back,
// ShowAfterCountdown takes over. The Countdown kind picks network and ad format in these steps, so
// a new kind has to be added to each of them. Overlapping countdowns share the panel,
// countdownsRunning_ and timeScaleBeforeCountdowns_.
bool AdsController::AwaitedAdReady(Countdown kind, int index) const {
    switch (kind) {
    case Countdown::AdmobInterstitial: return AdmobInterstitialReady(index);
    // A ready rewarded interstitial also counts for AdmobRewarded, so either format can end the
    // wait.
    case Countdown::AdmobRewarded: return AdmobRewardedReady(index) || AdmobRewardedInterstitialReady(index);
    case Countdown::AdmobRewardedInterstitial: return AdmobRewardedInterstitialReady(index);
    case Countdown::MaxInterstitial: return MaxInterstitialReady(index);
    case Countdown::MaxRewarded: return MaxRewardedReady(index);
    case Countdown::AllInterstitial: return AdmobInterstitialReady(index) || MaxInterstitialReady(index);
    case Countdown::AllRewarded:
        return AdmobRewardedReady(index) || AdmobRewardedInterstitialReady(index) || MaxRewardedReady(index);
    }
    return false;
}

// Asks only for what is not ready yet and does not wait for the result, which shows up later
// through AwaitedAdReady. The two All kinds send requests to both networks.
void AdsController::RequestAwaitedLoads(Countdown kind, int index) {
    const bool admobInterstitial = kind == Countdown::AdmobInterstitial || kind == Countdown::AllInterstitial;
    const bool maxInterstitial = kind == Countdown::MaxInterstitial || kind == Countdown::AllInterstitial;
    const bool maxRewarded = kind == Countdown::MaxRewarded || kind == Countdown::AllRewarded;

    if (admobInterstitial && _admobManager && !AdmobInterstitialReady(index)) {
        PrintStatus("RequestAndLoadInterstitialAd in loading");
        _admobManager->RequestAndLoadInterstitialAd(index);
    }
    if (kind == Countdown::AdmobRewarded && _admobManager && !AwaitedAdReady(kind, index)) {
        // The index picks the list: with two rewarded units and three rewarded interstitial units,
        // index 1 loads a rewarded ad, index 2 a rewarded interstitial and index 3 nothing.
        if (index >= 0 && size_t(index) < _admobManager->_RewardedAdUnit.size())
            _admobManager->RequestAndLoadRewardedAd(index);
        else if (index >= 0 && size_t(index) < _admobManager->_RewardedInterstitalAdUnit.size())
            _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
    }
    if (kind == Countdown::AdmobRewardedInterstitial && _admobManager && !AdmobRewardedInterstitialReady(index))
        _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
    if (kind == Countdown::AllRewarded && _admobManager) {
        // Each format is tested by itself here, so a ready rewarded ad does not hold back the
        // rewarded interstitial as it does for AdmobRewarded.
        if (!AdmobRewardedReady(index)) _admobManager->RequestAndLoadRewardedAd(index);
        if (!AdmobRewardedInterstitialReady(index)) _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
    }
    if (maxInterstitial && _maxMediation && !MaxInterstitialReady(index)) _maxMediation->LoadInterstitial(index);
    if (maxRewarded && _maxMediation && !MaxRewardedReady(index)) _maxMediation->LoadRewardedAd(index);
}

void AdsController::ShowAfterCountdown(const CountdownRequest& request) {
    const int index = request.index;
    switch (request.kind) {
    case Countdown::AdmobInterstitial:
        if (_admobManager) _admobManager->ShowInterstitialAd(index);
        Invoke(request.after);
        break;
    case Countdown::AdmobRewarded:
    case Countdown::AdmobRewardedInterstitial:
        RewardedSelectionAdmob(index, request.reward, request.failed);
        Invoke(request.after);
        break;
    case Countdown::MaxInterstitial:
        // MaxMediation::ShowInterstitialAd answers a missing ad with a new load request; this test
        // avoids that when the count ran out without an ad.
        if (_maxMediation && MaxInterstitialReady(index)) _maxMediation->ShowInterstitialAd(index);
        Invoke(request.after);
        break;
    case Countdown::MaxRewarded:
        ShowRewardedAd_Max(index, request.reward, request.failed);
        Invoke(request.after);
        break;
    case Countdown::AllInterstitial: ShowInterstitialAd_All(index); break;
    case Countdown::AllRewarded: ShowRewardedAd_All(index, request.reward, request.failed); break;
    }
}

void AdsController::StartCountdown(CountdownRequest request) {
    // Copied so that a change to the settings during the count does not alter a countdown already
    // under way. The length is the exception: CountdownRoutine reads _CountdownTime from the panel
    // itself.
    request.showLoadingBar = _LoadingAdStuff.ShowLoadingBar;
    request.showWhenLoaded = _LoadingAdStuff.ShowWhenLoaded;
    request.showBackground = _LoadingAdStuff.ShowBackground;
    request.pauseTimeScale = _LoadingAdStuff.PauseTimeScale;
    request.pauseAudio = _LoadingAdStuff.PauseAudioListerner;
    StartRoutine(CountdownRoutine(engine::Ref<AdsController>(this), std::move(request)));
}

// Both parameters are taken by value because the coroutine outlives the StartCountdown call: the
// copies live in its frame, where a reference to the request would dangle after the first wait.
engine::Routine AdsController::CountdownRoutine(engine::Ref<AdsController> self, CountdownRequest request) {
    // panel refers into the controller, so it may be used only while self still tests true.
    _loadingAdStuff& panel = self->_LoadingAdStuff;
    const Countdown kind = request.kind;
    const bool admobVariant = kind == Countdown::AdmobInterstitial || kind == Countdown::AdmobRewarded ||
                              kind == Countdown::AdmobRewardedInterstitial;
    // The kinds left out begin with the full count even if their ad is ready at the start; from
    // the first second on, the loop lets showWhenLoaded cut any kind short.
    const bool honoursShowWhenLoadedAtStart = kind == Countdown::AdmobInterstitial || kind == Countdown::AdmobRewarded ||
                                              kind == Countdown::AllInterstitial || kind == Countdown::AllRewarded;
    const bool blackBackgroundOff = kind != Countdown::AdmobRewarded && kind != Countdown::AllRewarded;

    // 1. Display type.
    if (panel.LoadingType_Integer) panel.LoadingType_Integer->SetActive(!request.showLoadingBar);
    if (panel.LoadingType_Bar) panel.LoadingType_Bar->SetActive(request.showLoadingBar);
    if (request.showLoadingBar) self->StartRoutine(LoadingBarRoutine(self, request.showBackground));

    // 2. Panel, time scale and volume. The scale remembered is the one the first of the running
    // countdowns found, so a second countdown never mistakes the first one's pause for the game's.
    if (panel._Timer_Panel) panel._Timer_Panel->SetActive(true);
    if (panel._FullScreenBackGround) panel._FullScreenBackGround->SetActive(request.showBackground);
    if (self->countdownsRunning_++ == 0) self->timeScaleBeforeCountdowns_ = engine::Time::timeScale;
    const float rememberedScale = self->timeScaleBeforeCountdowns_;
    engine::Time::timeScale = request.pauseTimeScale ? 0.0f : 1.0f;
    engine::AudioListener::SetVolume(request.pauseAudio ? 0.0f : 1.0f);

    // 3. Loads of the awaited ads.
    self->RequestAwaitedLoads(kind, request.index);

    // 4-5. The count, one step per second of real time.
    auto display = [&panel](int value) {
        if (panel._CountdownDisplay) panel._CountdownDisplay->text = std::to_string(value);
    };
    // With _CountdownTime 3 and no ad the display goes 3, 2, 1, 0 over three seconds. With
    // showWhenLoaded, an ad that becomes ready during the first second gives 3, 0. A start value
    // of 0 skips the loop and its waits.
    int counter = (honoursShowWhenLoadedAtStart && request.showWhenLoaded && self->AwaitedAdReady(kind, request.index))
                      ? 0
                      : panel._CountdownTime;
    while (counter > 0) {
        display(counter);
        // Real time is needed because step 2 may have set the time scale to 0, which would stall a
        // wait in game time.
        co_await engine::Wait::Realtime(1.0);
        if (!self) co_return;
        counter = (request.showWhenLoaded && self->AwaitedAdReady(kind, request.index)) ? 0 : counter - 1;
    }

    // 6. Close the panel and give back time and sound.
    display(0);
    if (panel._Timer_Panel) panel._Timer_Panel->SetActive(false);
    if (panel._FullScreenBackGround) panel._FullScreenBackGround->SetActive(false);
    if (blackBackgroundOff && request.showBackground) self->SetBlackBannerBackground(false);
    // Lowered only after the count, so a countdown that starts meanwhile still sees an overlap and
    // keeps the scale the first one found.
    self->countdownsRunning_ = std::max(0, self->countdownsRunning_ - 1);
    // For the Admob kinds a remembered scale of 0 means the game already stood still, so the scale
    // stays as step 2 set it. The other kinds set 1 in either case.
    if (!admobVariant || rememberedScale != 0.0f) engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetVolume(1.0f);

    // 7. The ad.
    self->ShowAfterCountdown(request);
}

// Adds up unscaled frame time, so the bar also moves while the time scale is 0. With a total of 4
// seconds and 1 elapsed it stands at 0.25.
engine::Routine AdsController::LoadingBarRoutine(engine::Ref<AdsController> self, bool showBackground) {
    const float total = float(self->_LoadingAdStuff._CountdownTime);
    float elapsed = 0.0f;
    // A total of 0 skips the loop, which avoids the division by zero and fills the bar at once.
    while (total > 0.0f) {
        elapsed += engine::Time::unscaledDeltaTime;
        if (self->_LoadingAdStuff.Loading_Bar) self->_LoadingAdStuff.Loading_Bar->SetValue(std::clamp(elapsed / total, 0.0f, 1.0f));
        if (elapsed >= total) break;
        co_await engine::Wait::NextFrame();
        if (!self) co_return;
    }
    if (self->_LoadingAdStuff.Loading_Bar) self->_LoadingAdStuff.Loading_Bar->SetValue(1.0f);
    if (self->_LoadingAdStuff._FullScreenBackGround) self->_LoadingAdStuff._FullScreenBackGround->SetActive(false);
    if (showBackground) self->SetBlackBannerBackground(false);
}
