// Google Mobile Ads start-up: initialisation with adapter states, request configuration, the
// app-state notification and the SDK's own preferences.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/gma/event.h"

namespace sdk::gma {

struct AdapterStatus {
    enum class State { NotReady = 0, Ready = 1 };
    State InitializationState = State::NotReady;
    std::string Description;
    int Latency = 0;  // milliseconds the adapter took to start
};

// What Initialize reports: one entry per mediation adapter, by adapter class name.
class InitializationStatus {
public:
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters) : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }
    // The adapter's entry, or none.
    std::optional<AdapterStatus> getAdapterStatusForClassName(const std::string& className) const;

private:
    std::map<std::string, AdapterStatus> adapters_;
};

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };
enum class TagForUnderAgeOfConsent { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
    bool publisherFirstPartyIdEnabled = true;
    std::vector<std::string> testDeviceIds;
};

class MobileAds {
public:
    using InitializationCallback = std::function<void(std::shared_ptr<InitializationStatus>)>;

    // Starts the SDK. `callback` runs once, on the main thread in a later frame (after the
    // simulated start-up latency, real time); a null status means the start failed. A second call
    // while starting or after a success only reports the same outcome again, also later.
    static void Initialize(InitializationCallback callback);
    static bool IsInitialized();

    // The simulated SDK delivers every event on the main thread whatever this says; the flag is
    // kept so that the game's set-up is visible (Simulation::State()).
    static inline bool RaiseAdEventsOnUnityMainThread = false;
    static void DisableSDKCrashReporting();
    static bool SDKCrashReportingDisabled();

    // Applies to every later request.
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static const RequestConfiguration& GetRequestConfiguration();
};

// The app's move to the background and back (not the focus changes that the SDK's own
// full-screen ads cause).
enum class AppState { Background = 0, Foreground = 1 };
std::string ToString(AppState state);  // "Background", "Foreground"

class AppStateEventNotifier {
public:
    // Raised on the main thread when the app goes to the background (the player leaves the app,
    // Application::SetPause(true) from outside the SDK) and when it comes back.
    static inline Event<AppState> AppStateChanged;
};

// The SDK's own key-value settings (the consent answer for cookies). Kept for the run and saved
// in the data folder ("gma_sdk.json") when one is set.
class ApplicationPreferences {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
};

}  // namespace sdk::gma
