// Inside the simulated AppLovin MAX service: the state shared by its parts (not for game code).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sdk/common/simulation_harness.h"
#include "sdk/max/simulation.h"

namespace sdk::max::detail {

using UnitKey = std::pair<AdFormat, std::string>;

enum class UnitState { Idle, Loading, Ready, Showing };

struct FullScreenUnit {
    UnitState state = UnitState::Idle;
    uint64_t token = 0;  // the newest request; older answers are dropped
    AdInfo info;
};

struct AdView {
    AdViewPosition position = AdViewPosition::TopCenter;
    bool adaptive = false;
    bool visible = false;
    bool loaded = false;
    bool impressed = false;    // the current ad has been paid
    bool autoRefresh = true;
    uint64_t loadToken = 0;
    uint64_t refreshToken = 0;
    engine::Color background;
    AdInfo info;
};

struct Presentation {
    UnitKey key;
    bool opened = false;
    bool playerLeft = false;
    double openedAt = 0;  // real time
};

struct Runtime {
    bool initialized = false;
    bool initializing = false;
    bool doNotSell = false;
    std::optional<bool> hasUserConsent;
    bool debuggerShown = false;
    std::string sdkKey;
    std::map<AdFormat, std::pair<ErrorCode, std::string>> nextLoadError;
    std::map<AdFormat, std::string> nextShowFailure;
    std::map<AdFormat, int> loadRequests;
    std::map<AdFormat, int> showsStarted;
    std::map<UnitKey, FullScreenUnit> fullScreen;
    std::map<UnitKey, AdView> views;
    std::optional<Presentation> showing;
    uint64_t nextCreative = 1;
};

Runtime& runtime();
// The reset counter, the screens over the app and the trips to the background.
common::SimulationHarness& harness();
// Dispatcher wrappers that drop the work when the simulation was reset in between.
inline void Post(std::function<void()> work) { harness().Post(std::move(work)); }
inline void PostAfter(double seconds, std::function<void()> work) { harness().PostAfter(seconds, std::move(work)); }
void WatchBackground();
// The error a load request decided now gets, or none for a fill.
std::optional<ErrorInfo> DecideLoad(AdFormat format, const std::string& adUnitId);
std::optional<ErrorInfo> NetworkCheck();
AdInfo NewInfo(AdFormat format, const std::string& adUnitId, const std::string& placement = "");
inline void OpenScreen() { harness().OpenScreen(); }
inline void CloseScreen() { harness().CloseScreen(); }

}  // namespace sdk::max::detail
