// The control panel of the simulated Google Mobile Ads service, for tests and play scripts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/common/ad_faults.h"

#include "sdk/gma/ad_types.h"
#include "sdk/gma/mobile_ads.h"
#include "sdk/gma/ump.h"

namespace sdk::gma {

// MRec is a banner view with the medium-rectangle size (its own fill switch).
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, MRec };
std::string ToString(AdFormat format);  // "banner", "rewarded_interstitial", "app_open", "mrec"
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

// The consent service's answer.
enum class ConsentAnswer {
    Accept,     // status Obtained
    Decline,    // status Obtained as well (ads are limited, as in the real service)
    Dismiss,    // the form closes without an answer: status stays Required
    FormError,  // the form fails to load: the callback carries an error
};

struct ConsentSettings {
    // The region the device is in; EEA and RegulatedUSState need a form.
    DebugGeography geography = DebugGeography::EEA;
    // Overrides the region's rule when set.
    std::optional<bool> formRequired;
    ConsentAnswer answer = ConsentAnswer::Accept;
    bool updateFails = false;          // Update answers with an error
    double updateLatencySeconds = 0.3; // real time
    double formSeconds = 2.0;          // the form covers the app this long, real time
    bool waitForPlayer = false;        // the form stays until Simulation::AnswerConsentForm (a
                                       // person at the desktop window answers it)
};

// Everything that steers the service. Defaults come from sim/ads.json ("admob" section).
struct SimulationSettings {
    std::map<AdFormat, bool> fill;            // a request of this format is filled
    double loadLatencySeconds = 0.5;          // real time from a request to its callback
    double initLatencySeconds = 0.3;
    bool initializeFails = false;             // Initialize reports a null status
    std::map<std::string, AdapterStatus> adapters;
    std::map<AdFormat, double> watchSeconds;  // how long a full watch takes, real time
    double closeEarlySeconds = 1.0;
    double leaveAfterSeconds = 1.0;
    double backgroundSeconds = 5.0;
    std::map<AdFormat, AdValue> paid;         // value of one impression per format
    Reward reward{"Reward", 1.0};
    double bannerRefreshSeconds = 60.0;       // 0: no refresh
    int screenWidthDp = 732;                  // for the full-width adaptive size
    int refuseLoadsAfterForeground = 2;       // refuseAfterBackground: loads still refused once back
    PlayerBehaviour player = PlayerBehaviour::WatchToEnd;
    Faults faults;
    ConsentSettings consent;
};

// The built-in defaults (the same values as the shipped sim/ads.json).
SimulationSettings BuiltInSimulationSettings();

struct Simulation {
    // The live settings; change fields freely. Reset() puts the defaults back.
    static inline SimulationSettings settings = BuiltInSimulationSettings();

    // Reads `file` (sim/ads.json, from the source tree or the data folder) as the new defaults and
    // applies them. Returns an empty string, or an error naming the file and the field
    // ("sim/ads.json: admob.fill.banner: expected true or false"); the defaults stay as they were.
    static std::string LoadDefaults(const std::filesystem::path& file);
    // Without a LoadDefaults call, the defaults are read once, on first use of the SDK, from
    // engine::Application::contentPath / "sim/ads.json" (a bad file logs its error and the built-in
    // defaults stay). Reset and Defaults() make sure of it too.
    static void EnsureDefaultsLoaded();
    // Back to the defaults: settings, one-shot controls, loaded and showing ads (their pending
    // callbacks are dropped), consent state, initialisation, preferences and the handlers of
    // AppStateEventNotifier. What the SDK saved in the data folder (consent, preferences) is read
    // again on next use, as after a restart. Tests call it in their fixtures.
    static void Reset();
    static const SimulationSettings& Defaults();

    // One-shot controls, used up by the next matching request.
    static void SetNextLoadError(AdFormat format, std::string message, int code = ErrorCode::InternalError);
    static void SetNextShowFails(AdFormat format, std::string message = "The ad failed to show.");

    // Player actions on what is on screen now.
    static bool ClickShowingAd();                 // taps the full-screen ad: clicked
    static bool ClickBanner(const std::string& adUnitId);  // clicked, opened, then closed 1 s later

    // The player closes the full-screen ad on screen with its close button: a full watch once
    // its watch time has passed (a rewarded ad pays), else closed early. False when none shows.
    static bool CloseShowingAd();
    // The player answers the consent form on screen now (Accept, Decline or Dismiss; FormError is
    // no answer). False when no form shows.
    static bool AnswerConsentForm(ConsentAnswer answer);

    // What the desktop window draws: the full-screen ad up now, the banners on screen, the form.
    struct ShowingAd {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        bool opened = false;        // false in the moment between Show and its opening
        bool rewarded = false;      // a reward is paid for a full watch
        double secondsShown = 0;    // real time since it opened
        double watchSeconds = 0;    // a full watch
    };
    static std::optional<ShowingAd> Showing();
    struct BannerOnScreen {
        std::string adUnitId;
        AdFormat format = AdFormat::Banner;  // Banner or MRec
        AdPosition position = AdPosition::Bottom;
        int widthDp = 0, heightDp = 0;
    };
    static std::vector<BannerOnScreen> VisibleBanners();
    static bool ConsentFormShowing();

    // What is loaded and showing, for `ads state` and tests.
    static nlohmann::json State();
    static bool IsShowingFullScreenAd();
    static int LoadRequests(AdFormat format);     // requests since Reset
    static int ShowsStarted(AdFormat format);     // presentations that opened since Reset
    static std::map<std::string, int> ApplicationPreferenceInts();
    static bool InBackground();                   // the app is away (player left it)
};

}  // namespace sdk::gma
