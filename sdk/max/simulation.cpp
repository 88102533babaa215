// The simulated AppLovin MAX service's control panel, shared state and defaults file.
#include "sdk/max/simulation.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "engine/process_state.h"
#include "sdk/common/ad_faults.h"
#include "sdk/common/simulation_defaults.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "sdk/max/runtime.h"

namespace sdk::max {
namespace {

using nlohmann::json;

// Drives the default fills in builtIn and the name lookup in AdFormatFromString. A new AdFormat
// has to be added here too, or its name is rejected in the defaults file and it gets no default
// fill.
constexpr AdFormat kFormats[] = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};

// The base that parseFile lays the file over. Fields not assigned here keep the initial values of
// SimulationSettings.
SimulationSettings builtIn() {
    SimulationSettings s;
    for (AdFormat f : kFormats) s.fill[f] = true;
    // Banners and rectangles get no entry, as a watch time belongs to the full-screen formats.
    s.watchSeconds = {{AdFormat::Interstitial, 5.0}, {AdFormat::Rewarded, 15.0}, {AdFormat::AppOpen, 3.0}};
    s.revenueUsd = {{AdFormat::Banner, 0.0001}, {AdFormat::MRec, 0.0003}, {AdFormat::Interstitial, 0.0015}, {AdFormat::Rewarded, 0.0021}, {AdFormat::AppOpen, 0.0009}};
    return s;
}

constexpr engine::ContentChoice<PlayerBehaviour> kPlayers[] = {
    {"watch", PlayerBehaviour::WatchToEnd}, {"close-early", PlayerBehaviour::CloseEarly}, {"leave", PlayerBehaviour::LeaveApp},
    {"person", PlayerBehaviour::Person}};

// The format a key of a per-format object names ("fill": {"banner": true}).
AdFormat formatOf(const std::string& key, const engine::ContentValue& value) {
    // Matching is exact, so "Banner" fails where "banner" passes. The dereference below relies on
    // Fail not returning.
    auto format = AdFormatFromString(key);
    if (!format) value.Fail("unknown ad format (banner, mrec, interstitial, rewarded, app_open)");
    return *format;
}

// Expects s to hold usable values already, because the file may name just some of the settings.
void parseMax(const engine::ContentObject& m, SimulationSettings& s) {
    m.OptionalSeconds("initLatencySeconds", s.initLatencySeconds);
    m.OptionalBool("initializeFails", s.initializeFails);
    m.OptionalSeconds("loadLatencySeconds", s.loadLatencySeconds);
    m.OptionalSeconds("closeEarlySeconds", s.closeEarlySeconds);
    m.OptionalSeconds("leaveAfterSeconds", s.leaveAfterSeconds);
    m.OptionalSeconds("backgroundSeconds", s.backgroundSeconds);
    m.OptionalSeconds("bannerRefreshSeconds", s.bannerRefreshSeconds);
    m.OptionalString("networkName", s.networkName);
    // Loads still refused after a trip to the background: a count, far below where an int wraps.
    m.OptionalInt("refuseLoadsAfterForeground", s.refuseLoadsAfterForeground, {.min = 0, .max = 1000000});
    // Per-format objects merge entry by entry: {"banner": false} turns off banner fills and leaves
    // the other four formats at true. The same holds for watchSeconds and revenueUsd below.
    if (auto fill = m.OptionalObject("fill"))
        for (const auto& [name, value] : fill->Members()) s.fill[formatOf(name, value)] = value.Bool();
    if (auto watch = m.OptionalObject("watchSeconds"))
        for (const auto& [name, value] : watch->Members()) s.watchSeconds[formatOf(name, value)] = value.Seconds();
    if (auto revenue = m.OptionalObject("revenueUsd"))
        for (const auto& [name, value] : revenue->Members())
            s.revenueUsd[formatOf(name, value)] = value.Number({.min = 0, .max = 1000});  // US dollars per impression
    if (auto reward = m.OptionalObject("reward")) {
        reward->OptionalString("label", s.reward.label);
        reward->OptionalInt("amount", s.reward.amount, {.min = 0, .max = 1000000000});
    }
    m.OptionalChoice("player", s.player, kPlayers);
    if (auto faults = m.OptionalObject("faults")) common::ReadAdFaults(*faults, s.faults);
}

// The events are static members outside Runtime, so assigning a fresh Runtime does not touch them.
// An event added to MaxSdkCallbacks needs its own line here, or its handlers would survive a
// reset.
void clearCallbacks() {
    MaxSdkCallbacks::OnSdkInitializedEvent.Clear();
    using C = MaxSdkCallbacks;
    C::Banner::OnAdLoadedEvent.Clear(); C::Banner::OnAdLoadFailedEvent.Clear(); C::Banner::OnAdClickedEvent.Clear();
    C::Banner::OnAdRevenuePaidEvent.Clear(); C::Banner::OnAdExpandedEvent.Clear(); C::Banner::OnAdCollapsedEvent.Clear();
    C::MRec::OnAdLoadedEvent.Clear(); C::MRec::OnAdLoadFailedEvent.Clear(); C::MRec::OnAdClickedEvent.Clear();
    C::MRec::OnAdRevenuePaidEvent.Clear(); C::MRec::OnAdExpandedEvent.Clear(); C::MRec::OnAdCollapsedEvent.Clear();
    C::Interstitial::OnAdLoadedEvent.Clear(); C::Interstitial::OnAdLoadFailedEvent.Clear(); C::Interstitial::OnAdDisplayedEvent.Clear();
    C::Interstitial::OnAdDisplayFailedEvent.Clear(); C::Interstitial::OnAdHiddenEvent.Clear(); C::Interstitial::OnAdClickedEvent.Clear();
    C::Interstitial::OnAdRevenuePaidEvent.Clear();
    C::Rewarded::OnAdLoadedEvent.Clear(); C::Rewarded::OnAdLoadFailedEvent.Clear(); C::Rewarded::OnAdDisplayedEvent.Clear();
    C::Rewarded::OnAdDisplayFailedEvent.Clear(); C::Rewarded::OnAdHiddenEvent.Clear(); C::Rewarded::OnAdClickedEvent.Clear();
    C::Rewarded::OnAdRevenuePaidEvent.Clear(); C::Rewarded::OnAdReceivedRewardEvent.Clear();
    C::AppOpen::OnAdLoadedEvent.Clear(); C::AppOpen::OnAdLoadFailedEvent.Clear(); C::AppOpen::OnAdDisplayedEvent.Clear();
    C::AppOpen::OnAdDisplayFailedEvent.Clear(); C::AppOpen::OnAdHiddenEvent.Clear(); C::AppOpen::OnAdClickedEvent.Clear();
    C::AppOpen::OnAdRevenuePaidEvent.Clear();
}

}  // namespace

// These spellings are both the keys accepted in the defaults file and the format names in
// Simulation::State(), so changing one changes both.
std::string ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "app_open";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

// Inverts ToString by comparing against each format's spelling, so the two cannot drift apart.
std::optional<AdFormat> AdFormatFromString(const std::string& name) {
    for (AdFormat f : kFormats)
        if (ToString(f) == name) return f;
    return std::nullopt;
}

namespace {

// Reads `file` into `parsed`; an empty string or the error naming the file and the field.
std::string parseFile(const std::filesystem::path& file, SimulationSettings& parsed) {
    std::string error;
    // Starting from the built-in values makes the result depend on this file alone, not on what
    // the caller's object held before.
    parsed = builtIn();
    engine::ReadContentFile(file, [&](const engine::ContentObject& root) { parseMax(root.Object("max"), parsed); }, error);
    return error;
}

// The defaults, read once from sim/ads.json.
common::SimulationDefaults<SimulationSettings>& defaults() {
    // Built on the first call, with builtIn and parseFile as the hooks that supply and read the
    // settings.
    static common::SimulationDefaults<SimulationSettings> instance("sim/ads.json", builtIn, parseFile);
    return instance;
}

}  // namespace

std::string Simulation::LoadDefaults(const std::filesystem::path& file) {
    // On an error Reset is skipped, so the running state and the registered handlers stay. On
    // success Reset drops the handlers, so callers have to subscribe again afterwards.
    if (std::string error = defaults().Load(file); !error.empty()) return error;
    Reset();
    return {};
}

void Simulation::EnsureDefaultsLoaded() {
    // The copy depends on EnsureLoaded returning true. DecideLoad comes through here on every
    // request, and an unconditional copy would wipe changes made to settings in the meantime.
    if (defaults().EnsureLoaded()) settings = defaults().get();
}

SimulationSettings BuiltInSimulationSettings() { return builtIn(); }

const SimulationSettings& Simulation::Defaults() { return defaults().get(); }

void Simulation::Reset() {
    using namespace detail;
    // Moves the harness on first, so work queued through Post before the reset is dropped instead
    // of acting on the fresh Runtime.
    harness().Reset();
    runtime() = Runtime{};
    EnsureDefaultsLoaded();
    // Needed besides the call above, which copies only when it reports a load. On a second Reset
    // this line is what undoes changes to settings.
    settings = defaults().get();
    clearCallbacks();
    WatchBackground();
}

namespace {

// A new process: the built-in defaults, the file read again on first use, nothing loaded or showing.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("max.simulation", [] {
    defaults().Forget();
    detail::harness().Reset();
    detail::runtime() = detail::Runtime{};
    // The file is not read here; these values stand until EnsureDefaultsLoaded next runs.
    Simulation::settings = builtIn();
    clearCallbacks();
});

}  // namespace

// One pending error per format: a second call before the next load replaces the first. DecideLoad
// uses it up, so only one request fails.
void Simulation::SetNextLoadError(AdFormat format, std::string message, ErrorCode code) {
    detail::runtime().nextLoadError[format] = {code, std::move(message)};
}

void Simulation::SetNextShowFails(AdFormat format, std::string message) { detail::runtime().nextShowFailure[format] = std::move(message); }

nlohmann::json Simulation::State() {
    using namespace detail;
    Runtime& rt = runtime();
    json state;
    state["initialized"] = rt.initialized;
    // Created as arrays so that empty lists come out as [] and not null.
    json units = json::array(), views = json::array();
    for (auto& [key, unit] : rt.fullScreen) {
        if (unit.state == UnitState::Idle) continue;
        // Indexed by the numeric value of UnitState, so Ready (2) gives "ready". The order must
        // follow the enum.
        static const char* names[] = {"idle", "loading", "ready", "showing"};
        units.push_back({{"format", ToString(key.first)}, {"unit", key.second}, {"state", names[int(unit.state)]}});
    }
    for (auto& [key, view] : rt.views)
        views.push_back({{"format", ToString(key.first)}, {"unit", key.second}, {"loaded", view.loaded}, {"visible", view.visible}});
    state["fullScreen"] = units;
    // Holds every entry of rt.views whatever its format; the "format" field tells them apart.
    state["banners"] = views;
    state["showing"] = rt.showing ? json(ToString(rt.showing->key.first)) : json(nullptr);
    state["inBackground"] = harness().inBackground();
    return state;
}

bool Simulation::IsShowingFullScreenAd() { return detail::runtime().showing.has_value(); }
// Indexing inserts a zero for a format not requested yet, so the answer is then 0.
int Simulation::LoadRequests(AdFormat format) { return detail::runtime().loadRequests[format]; }
int Simulation::ShowsStarted(AdFormat format) { return detail::runtime().showsStarted[format]; }
// Matches on the ad-unit id alone, ignoring the format. A view that was shown but has no ad loaded
// does not count.
bool Simulation::BannerVisible(const std::string& adUnitId) {
    for (auto& [key, view] : detail::runtime().views)
        if (key.second == adUnitId && view.visible && view.loaded) return true;
    return false;
}
bool Simulation::MediationDebuggerShown() { return detail::runtime().debuggerShown; }
bool Simulation::DoNotSell() { return detail::runtime().doNotSell; }
bool Simulation::InBackground() { return detail::harness().inBackground(); }

namespace detail {

// Resets assign into this one object, so a Runtime& stays valid across them, but references and
// iterators into its maps do not.
Runtime& runtime() {
    static Runtime instance;
    return instance;
}

// Kept apart from Runtime because its reset counter has to outlast the assignment of a fresh
// Runtime.
common::SimulationHarness& harness() {
    static common::SimulationHarness instance;
    return instance;
}

void WatchBackground() {
    // The lambda reads the setting each time it is called, so a later change to settings applies
    // without watching again.
    harness().WatchBackground(nullptr, [] { return Simulation::settings.refuseLoadsAfterForeground; });
}

std::optional<ErrorInfo> NetworkCheck() {
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable)
        return ErrorInfo{ErrorCode::NoNetwork, "No network connection.", 0, ""};
    return std::nullopt;
}

// The first matching check decides. With an error queued and an empty id, the first request gets
// the queued error and the next one InvalidAdUnitId.
std::optional<ErrorInfo> DecideLoad(AdFormat format, const std::string& adUnitId) {
    Simulation::EnsureDefaultsLoaded();
    Runtime& rt = runtime();
    if (auto it = rt.nextLoadError.find(format); it != rt.nextLoadError.end()) {
        // Copied before the erase, which invalidates the iterator.
        ErrorInfo error{it->second.first, it->second.second, 0, ""};
        rt.nextLoadError.erase(it);
        return error;
    }
    if (adUnitId.empty()) return ErrorInfo{ErrorCode::InvalidAdUnitId, "The ad-unit id is empty.", 0, ""};
    // RefuseLoad is asked only when the fault is on and no earlier check has answered, so a queued
    // error or an empty id never reaches it. It also comes before the network check, so a refusal
    // wins over being offline.
    if (Simulation::settings.faults.refuseAfterBackground && harness().RefuseLoad())
        return ErrorInfo{ErrorCode::AdLoadFailed, "The request was refused after a trip to the background.", 0, ""};
    if (auto offline = NetworkCheck()) return offline;
    if (!Simulation::settings.fill[format]) return ErrorInfo{ErrorCode::NoFill, "No fill", 204, "No fill"};
    return std::nullopt;
}

}  // namespace detail
}  // namespace sdk::max
