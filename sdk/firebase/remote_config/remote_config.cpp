// Simulated Firebase Remote Config: defaults, fetch, activate, values with their source, fetch info.
#include "sdk/firebase/remote_config/remote_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/time.h"
#include "sdk/firebase/remote_config/remote_config_template.h"

namespace sdk::firebase {
namespace {

// 1970-01-01 in device-clock ticks: what the service reports as the fetch time before any fetch.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr double kDefaultLatency = 0.2;  // real seconds

using Outcome = RemoteConfigSimulation::FetchOutcome;

// Values move through three stages: a fetch puts them in fetched, ActivateAsync moves them to
// active, and GetValue reads active first and defaults second. There is no mutex, so calls have to
// come from the main thread, where the delayed steps also run.
struct Service {
    // Control.
    std::string templateFile;  // empty: the default, found when a fetch reads it
    std::optional<std::string> templateText;  // served instead of the file when set
    std::string templateLabel;
    Outcome outcome = Outcome::Success;
    int64_t throttledEnd = 0;
    double latency = kDefaultLatency;
    int fetchCount = 0;
    // Stays negative until the first accepted fetch, so it can be told apart from a fetch that
    // asked for 0 seconds.
    double lastCacheExpiration = -1.0;

    // The client's state.
    std::map<std::string, std::string> defaults;
    std::optional<std::map<std::string, std::string>> fetched;  // waiting for activation
    std::map<std::string, std::string> active;
    // Filled together with lastSuccessRealtime, so whenever a fetch counts as cached there are
    // values here to hand out again.
    std::map<std::string, std::string> lastFetchedValues;  // kept for cached fetches
    ConfigInfo info{LastFetchStatus::Pending, FetchFailureReason::Invalid, 0, kUnixEpochTicks};
    std::optional<double> lastSuccessRealtime;
};

Service& State() {
    static Service service;
    return service;
}

// Throws from the call itself instead of returning a faulted task, so callers need a try block as
// well as a check of the task.
void ThrowIfUnavailable() {
    if (State().outcome == Outcome::Unavailable)
        throw FirebaseError(AggregateException{{TaskException::Firebase(
            0, "Remote Config is not available: Firebase could not start on this device.")}});
}

// Bumped by Reset, so results of calls made before it never touch the fresh service.
uint64_t& Generation() {
    static uint64_t generation = 0;
    return generation;
}

// Runs `finish` after the configured latency, on the main thread.
void Later(std::function<void()> finish) {
    double seconds = State().latency;
    // The generation is captured when the work is scheduled and compared when it runs. After a
    // Reset the two differ, the step is skipped, and the task of that older call never ends.
    auto guarded = [generation = Generation(), finish = std::move(finish)] {
        if (generation == Generation()) finish();
    };
    if (seconds > 0.0)
        engine::Dispatcher::PostAfterRealtime(seconds, std::move(guarded));
    else
        engine::Dispatcher::Post(std::move(guarded));
}

// Defaults are stored as text, the same form as fetched values, so the ConfigValue getters parse
// both in one way. A true becomes "true", which BooleanValue accepts.
std::string DefaultText(const ConfigDefault& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            // 17 significant digits are enough for a double to survive the trip through text
            // unchanged: 0.1 is written as 0.10000000000000001 and reads back as the same number.
            std::ostringstream out;
            out.precision(17);
            out << d;
            return out.str();
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // The length includes both end positions: for " 42\n" first is 1 and last is 2, so 2 - 1 + 1 =
    // 2 characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Case and surrounding white space don't matter, so " Yes " is true. Text outside the list is
// false, including numbers such as "2".
bool ConfigValue::BooleanValue() const {
    static const std::set<std::string> truths = {"1", "true", "t", "yes", "y", "on"};
    return truths.count(Lower(Trim(StringValue))) > 0;
}

double ConfigValue::DoubleValue() const {
    std::string text = Trim(StringValue);
    if (text.empty()) return 0.0;
    // Cleared first because strtod sets errno on a range error but doesn't reset it on success; an
    // old ERANGE would otherwise discard a good value.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "12abc" stops at the "a" and gives 0.0, as does "1e999",
    // which is out of range.
    if (end != text.c_str() + text.size() || errno == ERANGE) return 0.0;
    return value;
}

int64_t ConfigValue::LongValue() const {
    std::string text = Trim(StringValue);
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Fractions are refused, not truncated: "3.5" stops at the point and gives 0. So does
    // 9223372036854775808, one above the largest 64-bit value.
    if (end != text.c_str() + text.size() || errno == ERANGE) return 0;
    return value;
}

FirebaseRemoteConfig& FirebaseRemoteConfig::DefaultInstance() {
    static FirebaseRemoteConfig instance;
    return instance;
}

Future<> FirebaseRemoteConfig::SetDefaultsAsync(const ConfigDefaults& defaults) {
    ThrowIfUnavailable();
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : defaults) texts[key] = DefaultText(value);
    Promise<> promise;
    // The new set replaces the old defaults as a whole, without merging. Until this step runs,
    // GetValue keeps answering from the previous ones.
    Later([promise, texts = std::move(texts)]() mutable {
        State().defaults = std::move(texts);
        promise.SetResult({});
    });
    return promise.future();
}

Future<> FirebaseRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    ThrowIfUnavailable();
    Service& service = State();
    // Counted after the availability check, so a call that throws leaves the count and the last
    // expiration unchanged.
    ++service.fetchCount;
    service.lastCacheExpiration = cacheExpirationSeconds;
    Promise<> promise;

    // Outcome, cache decision and throttle end are fixed at the call, so changing the simulation
    // during the latency affects the next fetch. Unavailable is the exception and is checked again
    // at delivery.
    const Outcome outcome = service.outcome;
    if (outcome == Outcome::Never) {
        // The request is lost on its way: the task stays running and the service keeps saying pending.
        service.info.lastFetchStatus = LastFetchStatus::Pending;
        return promise.future();
    }
    // With a success at 100 s and an expiration of 60, a call at 150 s is cached (50 < 60) and one
    // at 160 s is not (60 < 60 is false). An expiration of 0 always asks for the template again.
    const bool cached = outcome == Outcome::Success && service.lastSuccessRealtime && cacheExpirationSeconds > 0.0 &&
                        engine::Time::realtimeSinceStartup - *service.lastSuccessRealtime < cacheExpirationSeconds;
    const int64_t throttledEnd = service.throttledEnd;

    Later([promise, outcome, cached, throttledEnd]() mutable {
        Service& s = State();
        // A failure changes only the reported info and the task. Values waiting for activation,
        // active values and the cache stay usable.
        auto fail = [&](FetchFailureReason reason, const std::string& message) {
            s.info.lastFetchStatus = LastFetchStatus::Failure;
            s.info.lastFetchFailureReason = reason;
            if (reason == FetchFailureReason::Throttled) s.info.throttledEndTime = throttledEnd;
            promise.SetError(TaskException::Firebase(int(reason), message));
        };
        if (s.outcome == Outcome::Unavailable) {  // the service went away while the fetch ran
            fail(FetchFailureReason::Error, "Remote Config is not available.");
            return;
        }
        switch (outcome) {
            case Outcome::Failure:
                fail(FetchFailureReason::Error, "Fetch failed: the Remote Config server could not be reached.");
                return;
            case Outcome::Throttled:
                fail(FetchFailureReason::Throttled, "Fetch throttled: too many fetch requests.");
                return;
            // The task completes although the status says pending and nothing was fetched, so
            // callers must check Info() as well as the task.
            case Outcome::Pending:
                s.info.lastFetchStatus = LastFetchStatus::Pending;
                promise.SetResult({});
                return;
            case Outcome::Never:        // never delivered
            case Outcome::Unavailable:  // refused at the call
            case Outcome::Success:
                break;
        }
        if (!cached) {
            std::string error;
            // The template is read at delivery, so one set during the latency is the one served.
            // Text set directly wins over the file, and its label goes to the parser in place of a
            // path.
            std::optional<RemoteConfigTemplate> served =
                s.templateText ? ParseRemoteConfigTemplate(*s.templateText, s.templateLabel, error)
                               : LoadRemoteConfigTemplate(RemoteConfigSimulation::TemplateFile(), error);
            if (!served) {
                engine::Debug::LogError(error);
                fail(FetchFailureReason::Error, "Fetch failed: the server's template is malformed.");
                return;
            }
            // Reached only with a well-formed template, so a malformed one can't replace the
            // cached values or restart the cache period. A cached fetch skips this block and keeps
            // the earlier fetch time.
            s.lastFetchedValues = std::move(served->values);
            s.lastSuccessRealtime = engine::Time::realtimeSinceStartup;
            s.info.fetchTime = engine::Application::NowTicks();
        }
        // Copied, not moved, because a later cached fetch needs the values again. A cached fetch
        // therefore also leaves something to activate, and the next ActivateAsync gives true even
        // if the values are the same.
        s.fetched = s.lastFetchedValues;
        s.info.lastFetchStatus = LastFetchStatus::Success;
        promise.SetResult({});
    });
    return promise.future();
}

Future<bool> FirebaseRemoteConfig::ActivateAsync() {
    ThrowIfUnavailable();
    Promise<bool> promise;
    Later([promise]() mutable {
        Service& s = State();
        if (!s.fetched) {
            promise.SetResult(false);
            return;
        }
        // Replaces the active set as a whole: a key absent from the new template falls back to its
        // default. The reset below is needed because a moved-from optional still counts as filled,
        // and a second activation would then wipe the active values.
        s.active = std::move(*s.fetched);
        s.fetched.reset();
        promise.SetResult(true);
    });
    return promise.future();
}

std::vector<std::string> FirebaseRemoteConfig::Keys() const {
    ThrowIfUnavailable();
    // The set merges keys found in both maps and returns them sorted.
    std::set<std::string> keys;
    for (const auto& [key, _] : State().active) keys.insert(key);
    for (const auto& [key, _] : State().defaults) keys.insert(key);
    return {keys.begin(), keys.end()};
}

ConfigValue FirebaseRemoteConfig::GetValue(const std::string& key) const {
    ThrowIfUnavailable();
    const Service& s = State();
    // Values fetched but not yet activated are not consulted. A key in neither map doesn't throw;
    // the StaticValue source marks it as unknown.
    if (auto it = s.active.find(key); it != s.active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {"", ValueSource::StaticValue};
}

ConfigInfo FirebaseRemoteConfig::Info() const {
    ThrowIfUnavailable();
    return State().info;
}

void RemoteConfigSimulation::SetTemplateFile(const std::string& path) {
    State().templateFile = path;
    // Drops any text set earlier, which would otherwise still win over the file. An empty path
    // brings back the default file.
    State().templateText.reset();
}

std::string RemoteConfigSimulation::TemplateFile() {
    if (State().templateText) return State().templateLabel;
    return State().templateFile.empty() ? DefaultTemplateFile() : State().templateFile;
}

std::string RemoteConfigSimulation::DefaultTemplateFile() {
    return (engine::Application::contentPath / "sim" / "remote_config.json").string();
}

void RemoteConfigSimulation::SetTemplateText(const std::string& json, const std::string& label) {
    State().templateText = json;
    State().templateLabel = label;
}

void RemoteConfigSimulation::SetFetchOutcome(FetchOutcome outcome, int64_t throttledEndTicks) {
    // Switching to Unavailable acts at once: client calls start to throw, and fetches still in
    // flight fail when delivered.
    State().outcome = outcome;
    State().throttledEnd = throttledEndTicks;
}

RemoteConfigSimulation::FetchOutcome RemoteConfigSimulation::fetchOutcome() { return State().outcome; }

void RemoteConfigSimulation::SetLatency(double seconds) { State().latency = std::max(0.0, seconds); }

double RemoteConfigSimulation::latency() { return State().latency; }

int RemoteConfigSimulation::FetchCount() { return State().fetchCount; }

double RemoteConfigSimulation::LastCacheExpiration() { return State().lastCacheExpiration; }

void RemoteConfigSimulation::Reset() {
    // Clears the client's defaults, active values and cache along with the simulation's settings.
    // Raising the generation below keeps delayed steps of earlier calls from writing into the new
    // state.
    State() = Service{};
    ++Generation();
}

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("firebase.remote_config", [] { RemoteConfigSimulation::Reset(); });
}  // namespace

}  // namespace sdk::firebase
