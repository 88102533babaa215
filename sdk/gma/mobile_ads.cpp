// Google Mobile Ads start-up, request configuration, app-state names and the SDK's preferences.
#include "sdk/gma/mobile_ads.h"

#include "engine/log.h"
#include "sdk/gma/runtime.h"

namespace sdk::gma {

// Runs the start-up of the ads service and keeps its request configuration and preferences in the
// shared Runtime record. Initialize queues its callback and starts a single delayed job however
// many callers are waiting; that job settles the outcome and answers them together. The preference
// calls first make sure the saved file has been read, and the setters write it back after each
// change.
std::optional<AdapterStatus> InitializationStatus::getAdapterStatusForClassName(const std::string& className) const {
    auto it = adapters_.find(className);
    if (it == adapters_.end()) return std::nullopt;
    return it->second;
}

void MobileAds::Initialize(InitializationCallback callback) {
    using namespace detail;
    Simulation::EnsureDefaultsLoaded();
    Runtime& rt = runtime();
    detail::WatchBackground();
    if (rt.initialized) {
        // Built from the adapters as the settings have them now, so a late caller sees changes
        // made since the start.
        auto status = std::make_shared<InitializationStatus>(Simulation::settings.adapters);
        Post([callback = std::move(callback), status] {
            if (callback) callback(status);
        });
        return;
    }
    rt.initCallbacks.push_back(std::move(callback));
    // A start is already under way and its job will answer this callback too: three calls while
    // starting give one job and three answers.
    if (rt.initializing) return;
    rt.initializing = true;
    PostAfter(Simulation::settings.initLatencySeconds, [] {
        Runtime& r = runtime();
        r.initializing = false;
        // Stays null when the start fails. `initialized` then stays false, so a later Initialize
        // starts afresh.
        std::shared_ptr<InitializationStatus> status;
        if (!Simulation::settings.initializeFails) {
            r.initialized = true;
            status = std::make_shared<InitializationStatus>(Simulation::settings.adapters);
        }
        // The list is taken out before the callbacks run, because one of them may call Initialize
        // again and, after a failed start, add to initCallbacks.
        auto waiting = std::move(r.initCallbacks);
        r.initCallbacks.clear();
        for (auto& cb : waiting)
            if (cb) cb(status);
    });
}

bool MobileAds::IsInitialized() { return detail::runtime().initialized; }

void MobileAds::DisableSDKCrashReporting() { detail::runtime().crashReportingDisabled = true; }
bool MobileAds::SDKCrashReportingDisabled() { return detail::runtime().crashReportingDisabled; }

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) { detail::runtime().requestConfiguration = configuration; }
const RequestConfiguration& MobileAds::GetRequestConfiguration() { return detail::runtime().requestConfiguration; }

std::string ToString(AppState state) { return state == AppState::Background ? "Background" : "Foreground"; }

void ApplicationPreferences::SetInt(const std::string& key, int value) {
    detail::LoadSavedState();
    // Loading comes first; otherwise SaveState would overwrite the file with a map that lacks its
    // earlier entries.
    detail::runtime().prefInts[key] = value;
    detail::SaveState();
}

int ApplicationPreferences::GetInt(const std::string& key, int defaultValue) {
    detail::LoadSavedState();
    auto& ints = detail::runtime().prefInts;
    auto it = ints.find(key);
    return it == ints.end() ? defaultValue : it->second;
}

void ApplicationPreferences::SetString(const std::string& key, const std::string& value) {
    detail::LoadSavedState();
    detail::runtime().prefStrings[key] = value;
    detail::SaveState();
}

std::string ApplicationPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    detail::LoadSavedState();
    auto& strings = detail::runtime().prefStrings;
    auto it = strings.find(key);
    return it == strings.end() ? defaultValue : it->second;
}

}  // namespace sdk::gma
