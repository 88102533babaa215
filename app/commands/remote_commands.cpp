// Play-script commands `remote ...`: steer the simulated Remote Config service and read the records.
#include <cstdlib>
#include <limits>
#include <string>

#include "app/commands/command_groups.h"
#include "engine/application.h"
#include "engine/script_commands.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/services/remote_config_text.h"
#include "sdk/firebase/remote_config/remote_config.h"

namespace {

using sdk::firebase::RemoteConfigSimulation;
using Outcome = RemoteConfigSimulation::FetchOutcome;
using Words = std::vector<std::string>;

constexpr int64_t kTicksPerSecond = 10'000'000;

bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// far-past | far-future | +SECONDS (from the device clock now) | TICKS
bool ParseEndTime(const std::string& text, int64_t& ticks) {
    if (text == "far-past") ticks = std::numeric_limits<int64_t>::min();
    else if (text == "far-future") ticks = std::numeric_limits<int64_t>::max();
    else if (!text.empty() && text[0] == '+') {
        double seconds;
        if (!ParseDouble(text.substr(1), seconds)) return false;
        ticks = engine::Application::NowTicks() + int64_t(seconds * double(kTicksPerSecond));
    } else {
        char* end = nullptr;
        ticks = std::strtoll(text.c_str(), &end, 10);
        return !text.empty() && end == text.c_str() + text.size();
    }
    return true;
}

const char* StatusName(sdk::firebase::LastFetchStatus status) {
    switch (status) {
        case sdk::firebase::LastFetchStatus::Success: return "success";
        case sdk::firebase::LastFetchStatus::Failure: return "failure";
        case sdk::firebase::LastFetchStatus::Pending: return "pending";
    }
    return "unknown";
}

std::string SetOutcome(const Words& w, nlohmann::json& reply) {
    if (w.size() < 2) return "remote outcome: expected success|failure|throttled [END]|pending|never|unavailable";
    const std::string& what = w[1];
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
        if (w.size() > 2 && !ParseEndTime(w[2], end))
            return "remote outcome throttled: \"" + w[2] + "\" is not far-past, far-future, +SECONDS or ticks";
    } else {
        return "remote outcome: \"" + what + "\" is not success, failure, throttled, pending, never or unavailable";
    }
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
    reply["handler"] = bool(handler);
    if (handler) reply["initialized"] = handler->initialized;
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
        for (const auto& slot : handler->RemoteData)
            list.push_back(slot ? nlohmann::json{{"key", slot->key}, {"value", slot->value}} : nlohmann::json());
        reply["records"] = list;
        return "";
    }
    if (w.size() != 2) return "remote record: expected a key or an index";
    char* end = nullptr;
    long index = std::strtol(w[1].c_str(), &end, 10);
    const bool byIndex = end == w[1].c_str() + w[1].size();
    for (size_t i = 0; i < handler->RemoteData.size(); ++i) {
        const auto& slot = handler->RemoteData[i];
        if (!slot) continue;
        const bool match = byIndex ? long(i) == index : NormaliseKey(slot->key) == NormaliseKey(w[1]);
        if (!match) continue;
        reply["key"] = slot->key;
        reply["value"] = slot->value;
        reply["default"] = slot->defaultvalue;
        return "";
    }
    return "remote record: no record \"" + w[1] + "\"";
}

}  // namespace

void RegisterRemoteScriptCommands() {
    engine::ScriptCommands::Register(
        "remote",
        [](const Words& w, nlohmann::json& reply) -> std::string {
            if (w.empty()) return "remote: expected outcome, latency, template, status, record, records or reset";
            const std::string& sub = w[0];
            if (sub == "outcome") return SetOutcome(w, reply);
            if (sub == "latency") {
                double seconds;
                if (w.size() != 2 || !ParseDouble(w[1], seconds) || seconds < 0)
                    return "remote latency: expected a number of seconds";
                RemoteConfigSimulation::SetLatency(seconds);
                return "";
            }
            if (sub == "template") {
                if (w.size() != 2) return "remote template: expected FILE or default";
                RemoteConfigSimulation::SetTemplateFile(w[1] == "default" ? "" : w[1]);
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
        },
        "remote outcome success|failure|throttled [far-past|far-future|+SECONDS|TICKS]|pending|never|unavailable"
        " | remote latency SECONDS | remote template FILE|default | remote status | remote record KEY|INDEX"
        " | remote records | remote reset");
}
