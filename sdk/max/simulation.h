// The control panel of the simulated AppLovin MAX service, for tests and play scripts.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/common/ad_faults.h"

#include "sdk/max/max_sdk.h"

namespace sdk::max {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
std::string ToString(AdFormat format);  // "banner", "mrec", "interstitial", "rewarded", "app_open"
std::optional<AdFormat> AdFormatFromString(const std::string& name);

// How the simulated player treats the next full-screen ads.
enum class PlayerBehaviour {
    WatchToEnd,  // watches for the format's watch time, then closes (rewarded ads pay)
    CloseEarly,  // closes after closeEarlySeconds (no reward)
    LeaveApp,    // leaves the app after leaveAfterSeconds, comes back backgroundSeconds later
                 // and closes the ad (no reward)
    Person,      // a person at the desktop window: the ad stays until Simulation::CloseShowingAd
                 // (a rewarded ad pays when closed after its watch time)
};

// Known faults of the real SDK on devices, switched on one by one.
using Faults = common::AdFaults;

// Everything that steers the service. Defaults come from sim/ads.json ("max" section).
struct SimulationSettings {
    std::map<AdFormat, bool> fill;            // a request of this format is filled
    double loadLatencySeconds = 0.5;          // real time from a request to its callback
    double initLatencySeconds = 0.3;
    bool initializeFails = false;             // the SDK reports isSuccessfullyInitialized false
    std::map<AdFormat, double> watchSeconds;  // how long a full watch takes, real time
    double closeEarlySeconds = 1.0;
    double leaveAfterSeconds = 1.0;
    double backgroundSeconds = 5.0;
    std::map<AdFormat, double> revenueUsd;    // paid per impression, US dollars
    std::string networkName = "AppLovin";     // the mediated network that fills
    Reward reward{"Reward", 1};
    double bannerRefreshSeconds = 30.0;       // 0: no refresh
    int refuseLoadsAfterForeground = 2;
    PlayerBehaviour player = PlayerBehaviour::WatchToEnd;
    Faults faults;
};

// The built-in defaults (the same values as the shipped sim/ads.json).
SimulationSettings BuiltInSimulationSettings();

struct Simulation {
    // The live settings; change fields freely. Reset() puts the defaults back.
    static inline SimulationSettings settings = BuiltInSimulationSettings();

    // Reads `file` (sim/ads.json) as the new defaults and applies them. Returns an empty string,
    // or an error naming the file and the field; the defaults stay as they were.
    static std::string LoadDefaults(const std::filesystem::path& file);
    // Without a LoadDefaults call, the defaults are read once, on first use of the SDK, from
    // engine::Application::contentPath / "sim/ads.json" (a bad file logs its error and the built-in
    // defaults stay). Reset and Defaults() make sure of it too.
    static void EnsureDefaultsLoaded();
    // Back to the defaults: settings, one-shot controls, initialisation, loaded and showing ads
    // (their pending callbacks are dropped) and every MaxSdkCallbacks handler.
    static void Reset();
    static const SimulationSettings& Defaults();

    // One-shot controls, used up by the next matching request.
    static void SetNextLoadError(AdFormat format, std::string message, ErrorCode code = ErrorCode::AdLoadFailed);
    static void SetNextShowFails(AdFormat format, std::string message = "The ad failed to display.");

    // Player actions on what is on screen now.
    static bool ClickShowingAd();

    // The player closes the full-screen ad on screen with its close button: a full watch once
    // its watch time has passed (a rewarded ad pays), else closed early. False when none shows.
    static bool CloseShowingAd();

    // What the desktop window draws: the full-screen ad up now and the ad views on screen.
    struct ShowingAd {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        bool opened = false;        // false in the moment between Show and its opening
        bool rewarded = false;      // a reward is paid for a full watch
        double secondsShown = 0;    // real time since it opened
        double watchSeconds = 0;    // a full watch
    };
    static std::optional<ShowingAd> Showing();
    struct AdViewOnScreen {
        std::string adUnitId;
        AdFormat format = AdFormat::Banner;  // Banner or MRec
        AdViewPosition position = AdViewPosition::BottomCenter;
        bool adaptive = false;  // a banner as wide as the screen
    };
    static std::vector<AdViewOnScreen> VisibleAdViews();

    // What is loaded and showing, for `ads state` and tests.
    static nlohmann::json State();
    static bool IsShowingFullScreenAd();
    static int LoadRequests(AdFormat format);  // requests that reached the network since Reset
    static int ShowsStarted(AdFormat format);  // presentations that opened since Reset
    static bool BannerVisible(const std::string& adUnitId);
    static bool MediationDebuggerShown();
    static bool DoNotSell();
    static bool InBackground();
};

}  // namespace sdk::max
