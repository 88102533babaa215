// Inside the simulated Google Mobile Ads service: the state shared by its parts (not for game code).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/common/simulation_harness.h"
#include "sdk/gma/banner_view.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/simulation.h"

namespace sdk::gma {

// What pending work holds of a banner view: the view itself may be gone.
struct BannerView::State {
    BannerView* owner = nullptr;  // null once the view object was destroyed
    bool destroyed = false;       // Destroy() was called
    bool shown = true;
    bool loaded = false;
    bool collapsible = false;
    bool impressed = false;       // the current ad has recorded its impression
    uint64_t loadToken = 0;       // the newest request; older answers are dropped
    uint64_t refreshToken = 0;
    AdFormat format = AdFormat::Banner;

    // Runs `raise` on the view if it still exists and was not destroyed. One event per call:
    // a handler may destroy the view.
    static void Raise(const std::weak_ptr<State>& state, const std::function<void(BannerView&)>& raise) {
        auto s = state.lock();
        if (s && s->owner && !s->destroyed) raise(*s->owner);
    }
};

}  // namespace sdk::gma

namespace sdk::gma::detail {

enum class AdStatus { Loaded, Showing, Used };

struct FullScreenRecord {
    AdFormat format;
    std::string adUnitId;
    AdStatus status = AdStatus::Loaded;
    std::weak_ptr<FullScreenAd> ad;
};

// The full-screen ad on the screen now.
struct Presentation {
    uint64_t adId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::weak_ptr<FullScreenAd> ad;
    std::function<void(Reward)> onReward;
    bool opened = false;
    bool playerLeft = false;
    double openedAt = 0;  // real time
};

struct Runtime {
    uint64_t nextAdId = 1;
    std::map<AdFormat, LoadAdError> nextLoadError;
    std::map<AdFormat, AdError> nextShowFailure;
    std::map<AdFormat, int> loadRequests;
    std::map<AdFormat, int> showsStarted;
    std::map<uint64_t, FullScreenRecord> fullScreen;
    std::map<uint64_t, std::weak_ptr<BannerView::State>> banners;
    std::optional<Presentation> showing;

    // Start-up.
    bool initialized = false;
    bool initializing = false;
    std::vector<MobileAds::InitializationCallback> initCallbacks;
    bool crashReportingDisabled = false;
    RequestConfiguration requestConfiguration;

    // Consent (saved with the preferences).
    ConsentStatus consentStatus = ConsentStatus::Unknown;
    bool consentUpdated = false;
    bool formRequired = false;
    bool formShowing = false;
    // Answers the form on screen (once: the timed answer and the player's drop each other).
    std::function<void(ConsentAnswer)> answerForm;
    std::map<std::string, int> prefInts;
    std::map<std::string, std::string> prefStrings;
    std::optional<std::filesystem::path> savedStateLoadedFrom;
};

Runtime& runtime();
// The reset counter, the screens over the app and the trips to the background.
common::SimulationHarness& harness();

// Dispatcher wrappers that drop the work when the simulation was reset in between.
inline void Post(std::function<void()> work) { harness().Post(std::move(work)); }
inline void PostAfter(double seconds, std::function<void()> work) { harness().PostAfter(seconds, std::move(work)); }

// Registers the pause listener that tells trips to the background apart (again after the engine
// cleared its listeners).
void WatchBackground();
// Decides whether a load must be refused by the refuse-after-background fault; counts it down.
bool RefuseLoad();
// The outcome of a load request decided now: an error, or none for a fill. `format` picks the
// fill switch and the one-shot error.
std::optional<LoadAdError> DecideLoad(AdFormat format, const std::string& adUnitId);
std::optional<LoadAdError> NetworkCheck();
ResponseInfo NewResponseInfo();

// The SDK's screens over the app: focus lost and paused while at least one is open.
inline void OpenScreen() { harness().OpenScreen(); }
inline void CloseScreen() { harness().CloseScreen(); }

// Saved consent and preferences in the data folder.
void LoadSavedState();
void SaveState();

}  // namespace sdk::gma::detail
