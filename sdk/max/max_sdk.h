// AppLovin MAX: the static SDK calls keyed by ad-unit id, and the per-format callback events.
#pragma once

#include <string>

#include "engine/math.h"
#include "sdk/max/event.h"

namespace sdk::max {

enum class AdViewPosition { TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5, BottomLeft = 6, BottomCenter = 7, BottomRight = 8 };
std::string ToString(AdViewPosition position);

// The real SDK's error numbers.
enum class ErrorCode {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    SdkNotInitialized = -5601,
    InvalidAdUnitId = -5603,
};
std::string ToString(ErrorCode code);  // "NoFill", "NoNetwork"

// An ad the SDK loaded or showed.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;         // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
    std::string networkName;      // the mediated network that served it ("AppLovin")
    std::string networkPlacement;
    std::string placement;        // the placement name passed to Show, else empty
    std::string creativeIdentifier;
    double revenue = 0.0;         // US dollars for this impression; -1 before it is known
    std::string revenuePrecision; // "publisher_defined", "exact", "estimated"
    std::string ToString() const;
};

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
    // "(code: NoFill (204), message: No fill)".
    std::string ToString() const;
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;  // two letters, from the simulated device language ("US")
};

// The static SDK. Every callback is raised on the main thread in a later frame, never inside the
// call that caused it. MAX keeps the loaded ads itself; an unknown ad-unit id only logs a line.
class MaxSdk {
public:
    static void SetSdkKey(const std::string& sdkKey);
    static void SetDoNotSell(bool doNotSell);
    static void SetHasUserConsent(bool hasUserConsent);
    static void SetVerboseLogging(bool on);
    // Starts the SDK; MaxSdkCallbacks::OnSdkInitializedEvent follows after the simulated latency.
    static void InitializeSdk();
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();

    // Banners and medium rectangles. A created ad view starts loading at once and refreshes itself
    // while auto-refresh is on; it is hidden until Show. A visible loaded view is paid (revenue
    // event) at each new ad.
    static void CreateBanner(const std::string& adUnitId, AdViewPosition position, bool isAdaptive = true);
    static void CreateMRec(const std::string& adUnitId, AdViewPosition position);
    static void LoadBanner(const std::string& adUnitId);
    static void LoadMRec(const std::string& adUnitId);
    static void StartBannerAutoRefresh(const std::string& adUnitId);
    static void StopBannerAutoRefresh(const std::string& adUnitId);
    static void StartMRecAutoRefresh(const std::string& adUnitId);
    static void StopMRecAutoRefresh(const std::string& adUnitId);
    static void ShowBanner(const std::string& adUnitId);
    static void ShowMRec(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void HideMRec(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);
    static void DestroyMRec(const std::string& adUnitId);
    static void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color);

    // Full-screen formats. A load for a unit that is loading or loaded does nothing. Show on a
    // unit that is not ready raises display failed (FullscreenAdNotReady). While shown the app
    // loses focus and pauses; hidden follows when the player closes the ad, after the app is
    // resumed and focused again.
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "");
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    // The reward event comes only when the player watched the ad to its end, before hidden.
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "");
    static void LoadAppOpenAd(const std::string& adUnitId);
    static bool IsAppOpenAdReady(const std::string& adUnitId);
    static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "");

    // Opens the mediation debugger screen (logs one line; Simulation::State() shows it opened).
    static void ShowMediationDebugger();
};

// The callback events, per format. Handlers get the ad-unit id first. Simulation::Reset() drops
// every handler.
struct MaxSdkCallbacks {
    static inline Event<SdkConfiguration> OnSdkInitializedEvent;

    struct Banner {
        static inline Event<std::string, AdInfo> OnAdLoadedEvent;
        static inline Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline Event<std::string, AdInfo> OnAdClickedEvent;
        static inline Event<std::string, AdInfo> OnAdRevenuePaidEvent;
        static inline Event<std::string, AdInfo> OnAdExpandedEvent;
        static inline Event<std::string, AdInfo> OnAdCollapsedEvent;
    };
    struct MRec {
        static inline Event<std::string, AdInfo> OnAdLoadedEvent;
        static inline Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline Event<std::string, AdInfo> OnAdClickedEvent;
        static inline Event<std::string, AdInfo> OnAdRevenuePaidEvent;
        static inline Event<std::string, AdInfo> OnAdExpandedEvent;
        static inline Event<std::string, AdInfo> OnAdCollapsedEvent;
    };
    struct Interstitial {
        static inline Event<std::string, AdInfo> OnAdLoadedEvent;
        static inline Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline Event<std::string, AdInfo> OnAdDisplayedEvent;
        static inline Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        static inline Event<std::string, AdInfo> OnAdHiddenEvent;
        static inline Event<std::string, AdInfo> OnAdClickedEvent;
        static inline Event<std::string, AdInfo> OnAdRevenuePaidEvent;
    };
    struct Rewarded {
        static inline Event<std::string, AdInfo> OnAdLoadedEvent;
        static inline Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline Event<std::string, AdInfo> OnAdDisplayedEvent;
        static inline Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        static inline Event<std::string, AdInfo> OnAdHiddenEvent;
        static inline Event<std::string, AdInfo> OnAdClickedEvent;
        static inline Event<std::string, AdInfo> OnAdRevenuePaidEvent;
        static inline Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
    };
    struct AppOpen {
        static inline Event<std::string, AdInfo> OnAdLoadedEvent;
        static inline Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        static inline Event<std::string, AdInfo> OnAdDisplayedEvent;
        static inline Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        static inline Event<std::string, AdInfo> OnAdHiddenEvent;
        static inline Event<std::string, AdInfo> OnAdClickedEvent;
        static inline Event<std::string, AdInfo> OnAdRevenuePaidEvent;
    };
};

}  // namespace sdk::max
