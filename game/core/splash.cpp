// The loading panel's start step and loading routine.
#include "game/core/splash.h"

#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "game/core/pref_keys.h"

namespace {
constexpr double kInitialWait = 2.0;      // seconds of game time before the load starts
constexpr double kAfterLoadStart = 0.25;  // seconds before the bar starts filling
constexpr float kFillPerSecond = 0.2f;    // the bar fills in 5 seconds of game time
constexpr double kFrameWait = 0.001;      // in effect: the next frame
constexpr double kBeforeDone = 0.75;
constexpr double kAfterDone = 1.0;
}  // namespace

std::string Splash::PercentText(float fill) { return std::to_string(int(fill * 100.0f)) + "%"; }

void Splash::Start() {
    if (!_sceneName) return;
    if (engine::SceneManager::GetActiveScene().name() == "Loading") {
        _sceneName = "MainMenu";
        engine::Prefs().writeInt(PrefKeys::PlayerProfile, 0);
    }
    StartRoutine(LoadingRoutine());
}

void Splash::showPercent(float fill) {
    if (_loadingText) _loadingText->text = PercentText(fill);
}

engine::Routine Splash::LoadingRoutine() {
    // The bar's own fill is the state; without a bar the panel keeps it here.
    float fill = 0.0f;
    if (_loadingBar) _loadingBar->SetFillAmount(0.0f);
    showPercent(fill);
    co_await engine::Wait::Seconds(kInitialWait);

    pendingLoad_ = engine::SceneManager::LoadSceneAsync(*_sceneName);
    if (pendingLoad_) pendingLoad_->allowSceneActivation = false;
    co_await engine::Wait::Seconds(kAfterLoadStart);

    while (fill < 1.0f) {
        showPercent(fill);
        fill = std::min(1.0f, fill + engine::Time::deltaTime * kFillPerSecond);
        if (_loadingBar) {
            _loadingBar->SetFillAmount(fill);
            fill = _loadingBar->fillAmount();
        }
        co_await engine::Wait::Seconds(kFrameWait);
    }

    co_await engine::Wait::Seconds(kBeforeDone);
    if (_loadingText) _loadingText->text = "DONE!";
    co_await engine::Wait::Seconds(kAfterDone);
    if (pendingLoad_) pendingLoad_->allowSceneActivation = true;
}
