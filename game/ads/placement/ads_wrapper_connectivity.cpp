// Reachability helpers and the connectivity watch with its no-internet screen and Wi-Fi settings button.
#include <exception>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/ads/placement/ads_wrapper.h"
#include "game/ads/placement/ads_wrapper_internal.h"
#include "sdk/android/android.h"

namespace Tolvek::Advertisement {

using detail::Hide;
using detail::Run;
using detail::Show;

namespace {
constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
}  // namespace

// The device's own network state, not a test against a server: mobile data and Wi-Fi both count.
bool AdsWrapper::IsInternetReachable() {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

void AdsWrapper::InternetReachability(Behaviour withInternet) {
    if (IsInternetReachable()) Run(withInternet);
}

void AdsWrapper::InternetReachability(Behaviour withInternet, Behaviour withoutInternet) {
    Run(IsInternetReachable() ? withInternet : withoutInternet);
}

void AdsWrapper::InternetReachability(engine::Routine withInternet, Behaviour withoutInternet) {
    if (IsInternetReachable())
        StartRoutine(std::move(withInternet));
    else
        Run(withoutInternet);
}

void AdsWrapper::InternetReachability(Behaviour withInternet, engine::Routine withoutInternet) {
    if (IsInternetReachable())
        Run(withInternet);
    else
        StartRoutine(std::move(withoutInternet));
}

void AdsWrapper::InternetReachability(engine::Routine withInternet, engine::Routine withoutInternet) {
    StartRoutine(IsInternetReachable() ? std::move(withInternet) : std::move(withoutInternet));
}

// The watch's start step. When remote configuration has not arrived yet, only the periodic check
// of Update runs later.
void AdsWrapper::Start() {
    if (!isCheckingInternet) return;
    Hide(noInternetPanel);
    StartRoutine(FirstCheckRoutine(self()));
    BindSettingsButton();
}

engine::Routine AdsWrapper::FirstCheckRoutine(engine::Ref<AdsWrapper> self) {
    co_await engine::Wait::Seconds(INITIAL_DELAY);
    if (self) self->CheckInternetConnection();
}

// Checks every checkInterval seconds of scaled game time, so a paused game checks nothing.
void AdsWrapper::Update() {
    if (isCheckingInternet && engine::Time::time - lastCheckTime >= checkInterval && !isChecking) CheckInternetConnection();
}

void AdsWrapper::CheckInternetConnection() {
    if (isChecking) return;
    isChecking = true;
    lastCheckTime = static_cast<float>(engine::Time::time);
    if (!IsInternetReachable()) {
        Show(loadingCanvas);
        Show(noInternetPanel);
    } else {
        // Also takes down any other screen that shares the canvas.
        Hide(loadingCanvas);
        Hide(noInternetPanel);
    }
    isChecking = false;
}

void AdsWrapper::BindSettingsButton() {
    if (settingsButtonBound_ || !openSettingsButton) return;
    settingsButtonBound_ = true;
    openSettingsButton->onClick.AddListener([self = self()] {
        if (self) self->OpenWifiSettings();
    });
}

void AdsWrapper::OpenWifiSettings() {
    try {
        if (sdk::android::Permission::HasUserAuthorizedPermission(sdk::android::kAccessFineLocation)) {
            sdk::android::Activity::Current().StartActivity(sdk::android::Intent{kWifiSettingsAction});
        } else {
            // A later click opens the settings once the player has granted it.
            sdk::android::Permission::RequestUserPermission(sdk::android::kAccessFineLocation);
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error opening WiFi settings: ") + e.what());
    }
}

}  // namespace Tolvek::Advertisement
