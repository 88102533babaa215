// Play-script commands `firebase ...`: steer the Firebase dependency check and read analytics.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "sdk/firebase/app/firebase_app.h"

namespace {

using Words = std::vector<std::string>;
using sdk::firebase::AnalyticsSimulation;
using sdk::firebase::AppSimulation;

// Used twice: as the help text of the table entry and as the tail of the error for a bare
// `firebase`.
constexpr const char* kUsage =
    "firebase deps available|unavailable-disabled|unavailable-invalid|unavilable-missing|unavailable-permission|"
    "unavailable-updaterequired|unavailable-updating|unavailable-other | firebase deps-latency SECONDS | "
    "firebase deps-throw on|off | firebase analytics [COUNT] | firebase event-count NAME";

// The first word picks the branch. The `deps` commands write to AppSimulation::settings, the
// analytics ones fill `reply`, and the result is empty on success or the error text otherwise.
std::string Firebase(const Words& w, nlohmann::json& reply) {
    // Called ahead of every branch, so a script's setting is written after the defaults are loaded
    // and not before them.
    AppSimulation::EnsureDefaultsLoaded();
    if (w.empty()) return std::string("firebase: expected a command: ") + kUsage;
    const std::string& sub = w[0];
    if (sub == "deps") {
        if (w.size() != 2) return "firebase deps: expected a dependency status (available, unavailable-other, ...)";
        auto status = sdk::firebase::DependencyStatusFromString(w[1]);
        // The setting is written only past this check, so a misspelt status leaves the earlier one
        // in force.
        if (!status) return "firebase deps: " + Quoted(w[1]) + " is not a dependency status";
        AppSimulation::settings.dependencyStatus = *status;
        return "";
    }
    if (sub == "deps-latency") {
        double seconds = 0;
        if (w.size() != 2) return "firebase deps-latency: expected seconds, 0 or more";
        // Parsed into a local first, so a rejected number never reaches the settings.
        if (auto e = ReadNumber(w[1], kScriptSeconds, seconds); !e.empty()) return "firebase deps-latency: " + e;
        AppSimulation::settings.checkLatencySeconds = seconds;
        return "";
    }
    if (sub == "deps-throw") {
        // The size test comes first, so w[1] is not read when the word is missing; the message
        // quotes it only if it was given.
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "firebase deps-throw: expected on or off" + (w.size() > 1 ? ", not " + Quoted(w[1]) : "");
        AppSimulation::settings.checkThrows = w[1] == "on";
        return "";
    }
    if (sub == "analytics") {
        // The number of events asked for when COUNT is left out.
        size_t count = 10;
        if (w.size() > 2) return "firebase analytics: unexpected " + Quoted(w[2]);
        if (w.size() == 2) {
            int64_t n = 0;
            // The lower bound of 1 keeps negative numbers away from the cast to size_t below,
            // which would turn them into huge counts.
            if (auto e = ReadWhole(w[1], 1, std::numeric_limits<int32_t>::max(), "events", n); !e.empty())
                return "firebase analytics: " + e + " (a count)";
            count = size_t(n);
        }
        reply["events"] = AnalyticsSimulation::LastEvents(count);
        reply["collectionEnabled"] = AnalyticsSimulation::CollectionEnabled();
        reply["userProperties"] = AnalyticsSimulation::UserProperties();
        return "";
    }
    if (sub == "event-count") {
        if (w.size() != 2) return "firebase event-count: expected an event name";
        reply["count"] = AnalyticsSimulation::Count(w[1]);
        return "";
    }
    // `messaging` has no branch here. Those commands are registered under the longer name
    // `firebase messaging`, and would end in this error if they were handed to this function.
    return "firebase: unknown command " + Quoted(sub) + " (see --help)";
}

}  // namespace

void RegisterFirebaseScriptCommands(CommandTable& table) {
    // Only the fields are passed on, so a command of this group can fill the reply or return an
    // error text, but cannot call r.Fail or mark itself as an expectation.
    table.Add("firebase", kUsage, [](const Words& w, CommandResult& r) { return Firebase(w, r.fields); });
}
