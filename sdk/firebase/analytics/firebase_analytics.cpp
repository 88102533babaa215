// The simulated Firebase Analytics: checks names as the service does and journals what it receives.
#include "sdk/firebase/analytics/firebase_analytics.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/time.h"

namespace sdk::firebase {
namespace {

// Checks events and user properties against naming and size limits, keeps the accepted ones in one
// process-wide runtime and appends them as JSON lines when a data folder is set. The short
// LogEvent overloads wrap their arguments in a vector and end in the vector overload, which
// checks, stores and writes the event. User properties and settings write lines of their own.
// AnalyticsSimulation reads and resets the same runtime.
constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxParameters = 25;
constexpr size_t kMaxStringValue = 100;

// The initial values here are also the defaults that Reset returns to, since it assigns a freshly
// built runtime.
struct AnalyticsRuntime {
    std::vector<LoggedEvent> events;
    std::map<std::string, std::string> userProperties;
    double sessionTimeoutSeconds = 1800.0;
    bool collectionEnabled = true;
    bool writeErrorReported = false;
};

AnalyticsRuntime& runtime() {
    static AnalyticsRuntime instance;
    return instance;
}

// Empty when `name` is a valid event or parameter name, else why not.
std::string nameProblem(const std::string& name) {
    // Has to come first, because the letter test below reads name[0].
    if (name.empty()) return "is empty";
    if (name.size() > kMaxNameLength) return "is longer than 40 characters";
    // The cast keeps a negative char out of isalpha, for which such an argument is undefined
    // behaviour.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return "does not start with a letter";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "has a character other than letters, digits and underscores";
    // rfind with position 0 matches only at the start: "ga_level" is refused, while "mega_level"
    // passes although it contains "ga_".
    for (const char* prefix : {"firebase_", "google_", "ga_"})
        if (name.rfind(prefix, 0) == 0) return std::string("starts with the reserved prefix \"") + prefix + "\"";
    return {};
}

void append(nlohmann::ordered_json line) {
    AnalyticsRuntime& rt = runtime();
    const auto& folder = engine::Application::persistentDataPath;
    // Without a data folder the line is dropped here; what the caller stored in the runtime
    // remains.
    if (folder.empty()) return;
    const auto path = folder / "analytics.jsonl";
    std::ofstream out(path, std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    // Covers a failed open as well as a failed write. The flag limits the message to one until
    // Reset.
    if (!out && !rt.writeErrorReported) {
        rt.writeErrorReported = true;
        engine::Debug::LogError("Firebase Analytics: could not append to " + path.string() + "; events are kept in memory only");
    }
}

nlohmann::ordered_json lineStart() {
    nlohmann::ordered_json line;
    line["time"] = engine::Time::realtimeSinceStartup;
    return line;
}

// Serves both the file and LastEvents, so a change to the shape reaches both. If two parameters
// share a name, the later value replaces the earlier one here, though the stored event keeps both.
nlohmann::ordered_json toJson(const LoggedEvent& event) {
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["event"] = event.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : event.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["params"] = params;
    return line;
}

}  // namespace

// The line is written even when collection is being turned off, and events already recorded stay.
void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    runtime().collectionEnabled = enabled;
    auto line = lineStart();
    line["collection_enabled"] = enabled;
    append(line);
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
    AnalyticsRuntime& rt = runtime();
    // Dropped without a warning, unlike an invalid name.
    if (!rt.collectionEnabled) return;
    // User property names have a tighter limit than events: 25 letters would pass nameProblem but
    // are refused here.
    if (name.size() > 24 || !nameProblem(name).empty()) {
        engine::Debug::LogWarning("Firebase Analytics: user property name \"" + name + "\" is not valid; dropped");
        return;
    }
    // A value of 36 characters or fewer is kept whole, since substr stops at the end of the
    // string.
    std::string value = property.substr(0, 36);
    // The map holds the latest value for a name, while the file gets a line for each accepted
    // call.
    rt.userProperties[name] = value;
    auto line = lineStart();
    line["user_property"] = name;
    line["value"] = value;
    append(line);
}

void FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds timeout) {
    // Converting to double before dividing keeps the fraction: 1500 ms becomes 1.5 s.
    runtime().sessionTimeoutSeconds = double(timeout.count()) / 1000.0;
    auto line = lineStart();
    line["session_timeout_seconds"] = runtime().sessionTimeoutSeconds;
    append(line);
}

void FirebaseAnalytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const char* parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}
// Without this overload an int argument would be ambiguous, as it converts equally well to int64_t
// and to double.
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, double parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, std::initializer_list<Parameter> parameters) {
    // Building a vector selects the overload that does the work; passing the list on unchanged
    // would call this same overload without end.
    LogEvent(name, std::vector<Parameter>(parameters));
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    AnalyticsRuntime& rt = runtime();
    // Tested before the name, so a bad event logged while collection is off gives no warning.
    if (!rt.collectionEnabled) return;
    if (std::string problem = nameProblem(name); !problem.empty()) {
        engine::Debug::LogWarning("Firebase Analytics: event name \"" + name + "\" " + problem + "; event dropped");
        return;
    }
    // Exactly 25 parameters pass; 26 drop the whole event, not just the extra one.
    if (parameters.size() > kMaxParameters) {
        engine::Debug::LogWarning("Firebase Analytics: event \"" + name + "\" has more than 25 parameters; event dropped");
        return;
    }
    // Built locally and stored only after the loop, so a bad last parameter leaves no half-filled
    // event in memory or in the file.
    LoggedEvent event{name, {}, engine::Time::realtimeSinceStartup};
    for (const Parameter& p : parameters) {
        if (std::string problem = nameProblem(p.name); !problem.empty()) {
            engine::Debug::LogWarning("Firebase Analytics: parameter name \"" + p.name + "\" of event \"" + name + "\" " + problem + "; event dropped");
            return;
        }
        Parameter kept = p;
        // get_if gives null for numbers, which pass unchanged. A text of 130 characters is cut to
        // 100 in the copy; the caller's parameter is untouched.
        if (auto* text = std::get_if<std::string>(&kept.value); text && text->size() > kMaxStringValue) text->resize(kMaxStringValue);
        event.parameters.push_back(std::move(kept));
    }
    // Stored before the write, so a file failure does not lose the event for Events() and Count().
    rt.events.push_back(event);
    append(toJson(event));
}

const std::vector<LoggedEvent>& AnalyticsSimulation::Events() { return runtime().events; }

int AnalyticsSimulation::Count(const std::string& eventName) {
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : runtime().events) count += e.name == eventName;
    return count;
}

const std::map<std::string, std::string>& AnalyticsSimulation::UserProperties() { return runtime().userProperties; }
double AnalyticsSimulation::SessionTimeoutSeconds() { return runtime().sessionTimeoutSeconds; }
bool AnalyticsSimulation::CollectionEnabled() { return runtime().collectionEnabled; }

nlohmann::json AnalyticsSimulation::LastEvents(size_t count) {
    const auto& events = runtime().events;
    nlohmann::json out = nlohmann::json::array();
    // The test prevents an unsigned wrap-around: 12 events with a count of 10 start at index 2,
    // and 3 events with a count of 10 start at 0.
    size_t first = events.size() > count ? events.size() - count : 0;
    // Going through text turns ordered_json into plain json, which sorts its keys, so parameter
    // order is not kept in this result.
    for (size_t i = first; i < events.size(); ++i) out.push_back(nlohmann::json::parse(toJson(events[i]).dump()));
    return out;
}

// Empties the containers that Events() and UserProperties() return by reference, so references
// held by callers see the cleared state. The file is left as it is.
void AnalyticsSimulation::Reset() { runtime() = AnalyticsRuntime{}; }

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("firebase.analytics", [] { AnalyticsSimulation::Reset(); });
}  // namespace

}  // namespace sdk::firebase
