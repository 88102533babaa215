// Simulated Firebase Remote Config: defaults, fetch, activate, values with their source, fetch info.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "sdk/firebase/future.h"

namespace sdk::firebase {

// Where a value came from.
enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

// One value as the service hands it out: its text and readings of that text.
struct ConfigValue {
    std::string StringValue;
    ValueSource Source = ValueSource::StaticValue;

    // "1", "true", "t", "yes", "y", "on" in any letter case read as true; anything else as false.
    bool BooleanValue() const;
    // The text as a number; 0 when it is not one.
    double DoubleValue() const;
    int64_t LongValue() const;
};

// The outcome of the latest fetch. Times are device-clock ticks (100 ns since the start of year 1,
// as engine::Application::NowTicks); before any successful fetch fetchTime is 1970-01-01
// and the status is pending.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t throttledEndTime = 0;  // end of the throttling period, after a throttled fetch
    int64_t fetchTime = 0;         // the last successful fetch
};

// In-app defaults: any of the four kinds a default map may hold.
using ConfigDefault = std::variant<bool, int64_t, double, std::string>;
using ConfigDefaults = std::map<std::string, ConfigDefault>;

// The client of the remote configuration service (the default instance). When the simulation
// marks the service unavailable, every call throws FirebaseError, as on a device whose Firebase
// could not start.
class FirebaseRemoteConfig {
public:
    static FirebaseRemoteConfig& DefaultInstance();

    // Replaces the in-app defaults.
    Future<> SetDefaultsAsync(const ConfigDefaults& defaults);
    // Fetches the server's values into the fetched (not yet active) set. A successful fetch younger
    // than `cacheExpirationSeconds` (real seconds) is reused without asking the server; 0 always
    // asks. A failed or throttled fetch ends faulted and keeps what was fetched before.
    Future<> FetchAsync(double cacheExpirationSeconds);
    // Makes the fetched values the active ones; true when there was a fetched set to activate.
    Future<bool> ActivateAsync();

    // Keys of the active values and the defaults, sorted.
    std::vector<std::string> Keys() const;
    // Active value, else default, else an empty static value.
    ConfigValue GetValue(const std::string& key) const;
    ConfigInfo Info() const;
};

// The control side of the simulation, for tests, play scripts and the app's options.
class RemoteConfigSimulation {
public:
    enum class FetchOutcome {
        Success,      // the server's template is read and handed over
        Failure,      // the fetch fails (reason error)
        Throttled,    // the fetch fails (reason throttled) until the given end time
        Pending,      // the fetch task ends, but the service still reports the fetch as pending
        Never,        // the fetch task never ends
        Unavailable,  // the service cannot be used at all: every call throws
    };

    // The server side: a Remote Config template in the REST export format. The default is
    // sim/remote_config.json. A template that cannot be read or is malformed makes each fetch
    // fail (reason error) with one error line naming the file. An empty path means the default.
    static void SetTemplateFile(const std::string& path);
    static std::string TemplateFile();
    static std::string DefaultTemplateFile();  // engine::Application::contentPath/sim/remote_config.json
    // Serves `json` instead of a file; `label` names it in error lines.
    static void SetTemplateText(const std::string& json, const std::string& label = "inline template");

    // How later fetches end (until changed). For Throttled, `throttledEndTicks` is the end of
    // the throttling period in device-clock ticks (any value, far past and far future included).
    static void SetFetchOutcome(FetchOutcome outcome, int64_t throttledEndTicks = 0);
    static FetchOutcome fetchOutcome();
    // Real seconds between a call and its result (fetch, defaults, activate); 0 means next frame.
    static void SetLatency(double seconds);
    static double latency();

    // What the game asked for.
    static int FetchCount();
    static double LastCacheExpiration();

    // Back to the defaults: template sim/remote_config.json, success, 0.2 s latency, empty service.
    // Calls still under way never end.
    static void Reset();
};

}  // namespace sdk::firebase
