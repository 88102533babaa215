// Play-script commands `remote ...`: steer the simulated Remote Config service and read the records.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/application.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/services/remote_config_text.h"
#include "sdk/firebase/remote_config/remote_config.h"

namespace {

using sdk::firebase::RemoteConfigSimulation;
using Outcome = RemoteConfigSimulation::FetchOutcome;
using Words = std::vector<std::string>;

// Lets a play script choose how the simulated Remote Config service answers, and look at what the
// game got from it. The registered lambda picks a helper by the first word; each helper returns an
// empty string on success or the reason for failure, and writes its results into the reply it was
// handed. Outcome, latency, template and reset change state held by the simulation, while status
// and the record commands read the simulation, the SDK and the game's handler. Times are counted
// in ticks of the engine clock, ten million to a second.
constexpr int64_t kTicksPerSecond = 10'000'000;

// far-past | far-future | +SECONDS (from the device clock now) | TICKS. Returns "" or the reason.
std::string ParseEndTime(const std::string& text, int64_t& ticks) {
    // The two ends of the 64-bit range serve both as the named times and as the limits for a plain
    // tick count.
    constexpr int64_t kFarPast = std::numeric_limits<int64_t>::min(), kFarFuture = std::numeric_limits<int64_t>::max();
    if (text == "far-past") {
        ticks = kFarPast;
    } else if (text == "far-future") {
        ticks = kFarFuture;
    } else if (!text.empty() && text[0] == '+') {
        // Seconds from now, short of the far future so the end stays a time the clock can reach.
        const int64_t now = engine::Application::NowTicks();
        // A clock already at the far future leaves no room, so only +0 is accepted then.
        const double left = now < kFarFuture ? double(kFarFuture - now) / double(kTicksPerSecond) : 0.0;
        double seconds = 0;
        // The upper limit stops 0.1% short of the room left, which keeps the conversion and the
        // addition below from overflowing. For "+90" the sum is now plus 900,000,000 ticks.
        if (auto e = ReadNumber(text.substr(1), {0.0, std::floor(left * 0.999)}, seconds, text); !e.empty()) return e;
        ticks = now + int64_t(seconds * double(kTicksPerSecond));
    } else {
        // The reader's own message is replaced, because a word that reaches this branch may be a
        // misspelling of one of the other forms. A count with a minus sign is accepted here as an
        // absolute time.
        if (auto e = ReadWhole(text, kFarPast, kFarFuture, "", ticks); !e.empty())
            return Quoted(text) + " is not far-past, far-future, +SECONDS or ticks";
    }
    return "";
}

const char* StatusName(sdk::firebase::LastFetchStatus status) {
    switch (status) {
        case sdk::firebase::LastFetchStatus::Success: return "success";
        case sdk::firebase::LastFetchStatus::Failure: return "failure";
        case sdk::firebase::LastFetchStatus::Pending: return "pending";
    }
    // Reached only by a value outside the three enumerators.
    return "unknown";
}

// Checks every word before it touches the simulation, so a malformed line leaves the previous
// outcome in force. w[0] is "outcome" itself, w[1] the outcome's name and w[2] the optional end of
// the throttling.
std::string SetOutcome(const Words& w, nlohmann::json& reply) {
    if (w.size() < 2) return "remote outcome: expected success|failure|throttled [END]|pending|never|unavailable";
    const std::string& what = w[1];
    // Stays 0 for every outcome but throttled, and is handed over with it all the same.
    int64_t end = 0;
    Outcome outcome;
    if (what == "success") outcome = Outcome::Success;
    else if (what == "failure") outcome = Outcome::Failure;
    else if (what == "pending") outcome = Outcome::Pending;
    else if (what == "never") outcome = Outcome::Never;
    else if (what == "unavailable") outcome = Outcome::Unavailable;
    else if (what == "throttled") {
        outcome = Outcome::Throttled;
        end = engine::Application::NowTicks() + 3600 * kTicksPerSecond;  // an hour, the service's usual wait
        // A given END replaces the default hour, so "throttled +60" ends 600,000,000 ticks from
        // now instead of 36,000,000,000.
        if (w.size() > 2) {
            if (auto e = ParseEndTime(w[2], end); !e.empty()) return "remote outcome throttled: " + e;
        }
    } else {
        return "remote outcome: \"" + what + "\" is not success, failure, throttled, pending, never or unavailable";
    }
    // Only throttled may carry a third word: "outcome success +60" is refused, and so is "outcome
    // throttled +60 x".
    if (w.size() > (what == "throttled" ? 3u : 2u)) return "remote outcome: unexpected \"" + w.back() + "\"";
    RemoteConfigSimulation::SetFetchOutcome(outcome, end);
    reply["outcome"] = what;
    if (outcome == Outcome::Throttled) reply["throttledEndTicks"] = end;
    return "";
}

std::string Status(nlohmann::json& reply) {
    reply["template"] = RemoteConfigSimulation::TemplateFile();
    reply["fetches"] = RemoteConfigSimulation::FetchCount();
    auto handler = FirebaseRemoteConfigHandler::Instance;
    // Scripts may ask before the handler exists: the reply then says false and leaves out
    // "initialized".
    reply["handler"] = bool(handler);
    if (handler) reply["initialized"] = handler->initialized;
    // An exception from the SDK becomes a status word, so the command still succeeds and keeps the
    // fields already filled in.
    try {
        reply["lastFetchStatus"] = StatusName(sdk::firebase::FirebaseRemoteConfig::DefaultInstance().Info().lastFetchStatus);
    } catch (const std::exception&) {
        reply["lastFetchStatus"] = "unavailable";
    }
    return "";
}

// The record values as the game reads them now: by key (letter case ignored) or by position.
std::string Records(const Words& w, nlohmann::json& reply) {
    auto handler = FirebaseRemoteConfigHandler::Instance;
    if (!handler) return "remote record: there is no remote-configuration handler";
    if (w[0] == "records") {
        nlohmann::json list = nlohmann::json::array();
        // An empty slot is listed as null instead of being skipped, so a position in this list is
        // also the INDEX that "remote record" takes.
        for (const auto& slot : handler->RemoteData)
            list.push_back(slot ? nlohmann::json{{"key", slot->key}, {"value", slot->value}} : nlohmann::json());
        reply["records"] = list;
        return "";
    }
    if (w.size() != 2) return "remote record: expected a key or an index";
    int64_t index = 0;
    // Anything that reads as a whole number in range counts as a position, so a record whose key
    // is only digits can't be found by that key. Other words fall through to the key comparison.
    const bool byIndex = ReadWhole(w[1], 0, std::numeric_limits<int32_t>::max(), "", index).empty();
    for (size_t i = 0; i < handler->RemoteData.size(); ++i) {
        const auto& slot = handler->RemoteData[i];
        if (!slot) continue;
        // Both keys are normalised before comparing, and the first match wins if two slots share a
        // key. An index that points at an empty slot finds nothing and ends in the error below.
        const bool match = byIndex ? int64_t(i) == index : NormaliseKey(slot->key) == NormaliseKey(w[1]);
        if (!match) continue;
        reply["key"] = slot->key;
        reply["value"] = slot->value;
        reply["default"] = slot->defaultvalue;
        return "";
    }
    return "remote record: no record \"" + w[1] + "\"";
}

}  // namespace

// The lambda gets the words after "remote", so w[0] is the subcommand. Text it returns is the
// error for the script line; results travel through r.fields.
void RegisterRemoteScriptCommands(CommandTable& table) {
    table.Add(
        "remote",
        "remote outcome success|failure|throttled [far-past|far-future|+SECONDS|TICKS]|pending|never|unavailable"
        " | remote latency SECONDS | remote template FILE|default | remote status | remote record KEY|INDEX"
        " | remote records | remote reset",
        [](const Words& w, CommandResult& r) -> std::string {
            nlohmann::json& reply = r.fields;
            if (w.empty()) return "remote: expected outcome, latency, template, status, record, records or reset";
            const std::string& sub = w[0];
            if (sub == "outcome") return SetOutcome(w, reply);
            if (sub == "latency") {
                double seconds = 0;
                if (w.size() != 2) return "remote latency: expected a number of seconds";
                if (auto e = ReadNumber(w[1], kScriptSeconds, seconds); !e.empty()) return "remote latency: " + e;
                RemoteConfigSimulation::SetLatency(seconds);
                return "";
            }
            if (sub == "template") {
                if (w.size() != 2) return "remote template: expected FILE or default";
                RemoteConfigSimulation::SetTemplateFile(w[1] == "default" ? "" : w[1]);
                // Read back from the simulation rather than copied from the line, where the word
                // may have been "default".
                reply["template"] = RemoteConfigSimulation::TemplateFile();
                return "";
            }
            if (sub == "status") return Status(reply);
            if (sub == "record" || sub == "records") return Records(w, reply);
            if (sub == "reset") {
                RemoteConfigSimulation::Reset();
                return "";
            }
            return "remote: unknown \"" + sub + "\"";
        });
}
