// Firebase Analytics: events with parameters, user properties and session settings, written as
// JSON lines to "analytics.jsonl" in the data folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sdk::firebase {

// One event parameter: a name with a string, integer or floating-point value.
struct Parameter {
    Parameter(std::string key, std::string text) : name(std::move(key)), value(std::move(text)) {}
    Parameter(std::string key, const char* text) : name(std::move(key)), value(std::string(text)) {}
    Parameter(std::string key, int64_t number) : name(std::move(key)), value(number) {}
    Parameter(std::string key, int number) : name(std::move(key)), value(int64_t(number)) {}
    Parameter(std::string key, double number) : name(std::move(key)), value(number) {}

    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class FirebaseAnalytics {
public:
    // Standard names of the SDK.
    static constexpr const char* EventAppOpen = "app_open";
    static constexpr const char* EventAdImpression = "ad_impression";
    static constexpr const char* UserPropertySignUpMethod = "sign_up_method";
    static constexpr const char* ParameterAdPlatform = "ad_platform";
    static constexpr const char* ParameterAdSource = "ad_source";
    static constexpr const char* ParameterAdUnitName = "ad_unit_name";
    static constexpr const char* ParameterAdFormat = "ad_format";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterCurrency = "currency";

    // While collection is off, events and user properties are dropped. On by default.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserProperty(const std::string& name, const std::string& property);
    static void SetSessionTimeoutDuration(std::chrono::milliseconds timeout);

    // An event name is 1 to 40 letters, digits and underscores, starting with a letter, and not
    // starting with "firebase_", "google_" or "ga_"; at most 25 parameters, names under the same
    // rule, string values cut to 100 characters. A bad event is dropped with a warning line, as
    // the service drops it.
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
    static void LogEvent(const std::string& name, const std::string& parameterName, const char* parameterValue);
    static void LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue);
    static void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue);
    static void LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void LogEvent(const std::string& name, std::initializer_list<Parameter> parameters);
};

// One logged event as the service received it.
struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
    double time = 0.0;  // seconds of real time since start-up
};

// Control panel and record of the simulated Firebase Analytics, for tests and play scripts.
// Every line of analytics.jsonl is one JSON object with "time" and one of: "event" (+ "params",
// an object in parameter order), "user_property" (+ "value"), "session_timeout_seconds",
// "collection_enabled".
struct AnalyticsSimulation {
    static const std::vector<LoggedEvent>& Events();
    static int Count(const std::string& eventName);
    static const std::map<std::string, std::string>& UserProperties();
    static double SessionTimeoutSeconds();  // 1800 until set
    static bool CollectionEnabled();
    // The last `count` events as JSON objects, oldest first (for `firebase analytics`).
    static nlohmann::json LastEvents(size_t count);
    // Forgets everything recorded and turns collection back on.
    static void Reset();
};

}  // namespace sdk::firebase
