// The simulated Google Mobile Ads service's control panel, shared state and defaults file.
#include "sdk/gma/simulation.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "engine/process_state.h"
#include "sdk/common/ad_faults.h"
#include "sdk/common/simulation_defaults.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "sdk/gma/runtime.h"

namespace sdk::gma {
namespace {

using nlohmann::json;

// Holds the simulated ad service's state and decides what its requests get. Settings begin with
// the built-in values, a JSON file overrides the fields it names, and Simulation::settings is the
// working copy that Reset sets back to those defaults. DecideLoad turns the settings, one-shot
// errors and faults into the outcome of a load. Ads and banners are reached through weak handles,
// so clicks and the State report check that the object still exists. Preferences and an obtained
// consent outlive a reset through a file in the data folder.
SimulationSettings builtIn() {
    SimulationSettings s;
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        s.fill[f] = true;
    s.watchSeconds = {{AdFormat::Interstitial, 5.0}, {AdFormat::Rewarded, 15.0}, {AdFormat::RewardedInterstitial, 15.0}, {AdFormat::AppOpen, 3.0}};
    using P = AdValue::PrecisionType;
    // Amounts are micros of the currency for one impression: 4000 is 0.004 USD.
    s.paid = {{AdFormat::Banner, {P::Estimated, 120, "USD"}},
              {AdFormat::MRec, {P::Estimated, 350, "USD"}},
              {AdFormat::Interstitial, {P::Precise, 1500, "USD"}},
              {AdFormat::Rewarded, {P::Precise, 4000, "USD"}},
              {AdFormat::RewardedInterstitial, {P::Precise, 3000, "USD"}},
              {AdFormat::AppOpen, {P::Estimated, 900, "USD"}}};
    s.adapters = {{"com.google.android.gms.ads.MobileAds", {AdapterStatus::State::Ready, "Google Mobile Ads", 120}}};
    return s;
}

// In this table and the ones below, the words on the left are the spellings used in the defaults
// file, so renaming one changes the file format.
constexpr engine::ContentChoice<AdValue::PrecisionType> kPrecisions[] = {
    {"Unknown", AdValue::PrecisionType::Unknown},
    {"Estimated", AdValue::PrecisionType::Estimated},
    {"PublisherProvided", AdValue::PrecisionType::PublisherProvided},
    {"Precise", AdValue::PrecisionType::Precise}};
constexpr engine::ContentChoice<PlayerBehaviour> kPlayers[] = {
    {"watch", PlayerBehaviour::WatchToEnd}, {"close-early", PlayerBehaviour::CloseEarly}, {"leave", PlayerBehaviour::LeaveApp},
    {"person", PlayerBehaviour::Person}};
constexpr engine::ContentChoice<AdapterStatus::State> kAdapterStates[] = {
    {"ready", AdapterStatus::State::Ready}, {"not-ready", AdapterStatus::State::NotReady}};
constexpr engine::ContentChoice<DebugGeography> kGeographies[] = {
    {"EEA", DebugGeography::EEA}, {"RegulatedUSState", DebugGeography::RegulatedUSState}, {"Other", DebugGeography::Other}};
constexpr engine::ContentChoice<ConsentAnswer> kAnswers[] = {
    {"accept", ConsentAnswer::Accept}, {"decline", ConsentAnswer::Decline}, {"dismiss", ConsentAnswer::Dismiss},
    {"form-error", ConsentAnswer::FormError}};

// The format a key of a per-format object names ("fill": {"banner": true}).
AdFormat formatOf(const std::string& key, const engine::ContentValue& value) {
    auto format = AdFormatFromString(key);
    // Fail must not return, since the next line dereferences the empty optional.
    if (!format) value.Fail("unknown ad format (banner, mrec, interstitial, rewarded, rewarded_interstitial, app_open)");
    return *format;
}

// Counts of loads and widths: never negative, and far below where an int would wrap.
constexpr engine::IntRange kCount{.min = 0, .max = 1000000};

// Lays the file over `s`, which already holds a full set of values: a field left out keeps what it
// had, and a per-format object changes just the formats it names. With "fill": {"banner": false},
// banners stop filling and the other five formats still fill.
void parseAdmob(const engine::ContentObject& a, SimulationSettings& s) {
    a.OptionalSeconds("initLatencySeconds", s.initLatencySeconds);
    a.OptionalBool("initializeFails", s.initializeFails);
    a.OptionalSeconds("loadLatencySeconds", s.loadLatencySeconds);
    a.OptionalSeconds("closeEarlySeconds", s.closeEarlySeconds);
    a.OptionalSeconds("leaveAfterSeconds", s.leaveAfterSeconds);
    a.OptionalSeconds("backgroundSeconds", s.backgroundSeconds);
    a.OptionalSeconds("bannerRefreshSeconds", s.bannerRefreshSeconds);
    a.OptionalInt("screenWidthDp", s.screenWidthDp, {.min = 1, .max = 100000});
    a.OptionalInt("refuseLoadsAfterForeground", s.refuseLoadsAfterForeground, kCount);
    if (auto fill = a.OptionalObject("fill"))
        for (const auto& [name, value] : fill->Members()) s.fill[formatOf(name, value)] = value.Bool();
    if (auto watch = a.OptionalObject("watchSeconds"))
        for (const auto& [name, value] : watch->Members()) s.watchSeconds[formatOf(name, value)] = value.Seconds();
    if (auto paid = a.OptionalObject("paid"))
        for (const auto& [name, value] : paid->Members()) {
            // A reference to the existing entry, so a partial object keeps the rest: {"banner":
            // {"currency": "EUR"}} still pays 120 micros, Estimated.
            AdValue& v = s.paid[formatOf(name, value)];
            const engine::ContentObject fields = value.Object();
            // Micros of the currency; a trillion is a million units for one impression.
            fields.OptionalInt64("valueMicros", v.value, {.min = 0, .max = 1000000000000});
            fields.OptionalChoice("precision", v.precision, kPrecisions);
            fields.OptionalString("currency", v.currencyCode);
        }
    if (auto reward = a.OptionalObject("reward")) {
        reward->OptionalString("type", s.reward.type);
        reward->OptionalNumber("amount", s.reward.amount, {.min = 0, .max = 1e9});
    }
    a.OptionalChoice("player", s.player, kPlayers);
    if (auto faults = a.OptionalObject("faults")) common::ReadAdFaults(*faults, s.faults);
    if (auto adapters = a.OptionalArray("adapters")) {
        // Unlike the per-format objects, this list replaces the built-in adapters; an empty array
        // leaves none.
        s.adapters.clear();
        for (const auto& entry : *adapters) {
            const engine::ContentObject fields = entry.Object();
            // Fresh for each entry, so an adapter without "state" is NotReady with latency 0 and
            // takes nothing from the entry before it.
            AdapterStatus status;
            const std::string name = fields.String("name", {.allowEmpty = false});
            fields.OptionalChoice("state", status.InitializationState, kAdapterStates);
            fields.OptionalString("description", status.Description);
            fields.OptionalInt("latencyMs", status.Latency, {.min = 0, .max = 86400000});
            // When a name appears twice, the later entry wins.
            s.adapters[name] = status;
        }
    }
    if (auto consent = a.OptionalObject("consent")) {
        ConsentSettings& c = s.consent;
        consent->OptionalChoice("geography", c.geography, kGeographies);
        if (auto required = consent->OptionalField("formRequired")) c.formRequired = required->Bool();
        consent->OptionalChoice("answer", c.answer, kAnswers);
        consent->OptionalBool("updateFails", c.updateFails);
        consent->OptionalSeconds("updateLatencySeconds", c.updateLatencySeconds);
        consent->OptionalSeconds("formSeconds", c.formSeconds);
    }
}

}  // namespace

// These names serve as keys in the defaults file, through AdFormatFromString, and as values in
// State(), so changing one affects both.
std::string ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::AppOpen: return "app_open";
    }
    // Reached only by a value outside the enum; AdFormatFromString does not accept this word.
    return "unknown";
}

std::optional<AdFormat> AdFormatFromString(const std::string& name) {
    // Compares with ToString so that the two directions cannot drift apart. A new format has to be
    // added to this list as well, or its name is not recognised. The match is exact, including
    // case.
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        if (ToString(f) == name) return f;
    return std::nullopt;
}

namespace {

// Reads `file` into `parsed`; an empty string or the error naming the file and the field.
std::string parseFile(const std::filesystem::path& file, SimulationSettings& parsed) {
    std::string error;
    // Starts from the built-in values because parseAdmob writes only the fields it finds. After an
    // error `parsed` may hold part of the file, so the returned text has to be checked first.
    parsed = builtIn();
    engine::ReadContentFile(file, [&](const engine::ContentObject& root) { parseAdmob(root.Object("admob"), parsed); }, error);
    return error;
}

// The defaults, read once from sim/ads.json.
common::SimulationDefaults<SimulationSettings>& defaults() {
    // Created on first use, so it does not depend on the order in which static objects of
    // different source files are built.
    static common::SimulationDefaults<SimulationSettings> instance("sim/ads.json", builtIn, parseFile);
    return instance;
}

}  // namespace

std::string Simulation::LoadDefaults(const std::filesystem::path& file) {
    // An error returns before Reset, so ads, callbacks and the working settings of the current run
    // are left alone.
    if (std::string error = defaults().Load(file); !error.empty()) return error;
    Reset();
    return {};
}

void Simulation::EnsureDefaultsLoaded() {
    // The working settings are overwritten only when EnsureLoaded returns true. Initialize and
    // DecideLoad call this each time, and an unconditional copy would wipe out changes made to the
    // settings in between.
    if (defaults().EnsureLoaded()) settings = defaults().get();
}

SimulationSettings BuiltInSimulationSettings() { return builtIn(); }

const SimulationSettings& Simulation::Defaults() { return defaults().get(); }

void Simulation::Reset() {
    using namespace detail;
    // The harness goes first: work posted through it before the reset is dropped and cannot act on
    // the new Runtime.
    harness().Reset();
    // This also forgets which folder the saved state came from, so the next LoadSavedState reads
    // the file again and brings back preferences and an obtained consent.
    runtime() = Runtime{};
    EnsureDefaultsLoaded();
    // Copied even if the defaults were loaded long ago, which discards changes made to the working
    // settings.
    settings = defaults().get();
    AppStateEventNotifier::AppStateChanged.Clear();
    WatchBackground();
}

namespace {

// A new process: the built-in defaults, the file read again on first use, nothing loaded or showing.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("gma.simulation", [] {
    // The file is only forgotten here, not read as in Reset; the next EnsureDefaultsLoaded deals
    // with it. Until then the built-in settings below apply.
    defaults().Forget();
    detail::harness().Reset();
    detail::runtime() = detail::Runtime{};
    Simulation::settings = builtIn();
    MobileAds::RaiseAdEventsOnUnityMainThread = false;
    AppStateEventNotifier::AppStateChanged.Clear();
});

}  // namespace

void Simulation::SetNextLoadError(AdFormat format, std::string message, int code) {
    // Kept per format until DecideLoad uses it up; a second call for the same format before that
    // replaces the first error.
    detail::runtime().nextLoadError[format] = LoadAdError(code, std::move(message), detail::NewResponseInfo());
}

void Simulation::SetNextShowFails(AdFormat format, std::string message) {
    detail::runtime().nextShowFailure[format] = AdError(ErrorCode::InternalError, std::move(message));
}

bool Simulation::ClickShowingAd() {
    auto& showing = detail::runtime().showing;
    // An ad that has been started but has not opened yet cannot be clicked.
    if (!showing || !showing->opened) return false;
    // A dropped or destroyed ad can still be on screen. The click then counts, and true is
    // returned, but no event is raised.
    if (auto ad = showing->ad.lock(); ad && !ad->IsDestroyed()) ad->OnAdClicked.Invoke();
    return true;
}

// Clicks the first visible banner with this unit id: raises the click and opened events, covers
// the app with a screen and takes it away a second later. Returns false when no banner matches.
bool Simulation::ClickBanner(const std::string& adUnitId) {
    for (auto& [id, weak] : detail::runtime().banners) {
        auto state = weak.lock();
        if (!state || !state->owner || state->destroyed || !state->owner->IsVisible() || state->owner->GetAdUnitID() != adUnitId) continue;
        // A weak handle that each Raise checks anew, because a click handler may destroy the view
        // before the opened event.
        std::weak_ptr<BannerView::State> target = state;
        BannerView::State::Raise(target, [](BannerView& view) { view.OnAdClicked.Invoke(); });
        BannerView::State::Raise(target, [](BannerView& view) { view.OnAdFullScreenContentOpened.Invoke(); });
        detail::OpenScreen();
        detail::PostAfter(1.0, [target] {
            // Closed whether or not the view still exists, to balance OpenScreen; otherwise the
            // app would stay paused and unfocused.
            detail::CloseScreen();
            BannerView::State::Raise(target, [](BannerView& view) { view.OnAdFullScreenContentClosed.Invoke(); });
        });
        // Leaves the loop at once, as the handlers may have changed the banner map being iterated.
        return true;
    }
    return false;
}

// Builds a snapshot of the service as JSON. Ads and banners that the game has dropped or
// destroyed, and ads already used, are left out of the lists.
nlohmann::json Simulation::State() {
    using namespace detail;
    Runtime& rt = runtime();
    json state;
    state["initialized"] = rt.initialized;
    state["mainThreadEvents"] = MobileAds::RaiseAdEventsOnUnityMainThread;
    state["consent"] = ToString(rt.consentStatus);
    state["canRequestAds"] = ConsentInformation::CanRequestAds();
    json loaded = json::array(), banners = json::array();
    for (auto& [id, record] : rt.fullScreen) {
        auto ad = record.ad.lock();
        if (!ad || ad->IsDestroyed() || record.status == AdStatus::Used) continue;
        loaded.push_back({{"format", ToString(record.format)}, {"unit", record.adUnitId}, {"showing", record.status == AdStatus::Showing}});
    }
    for (auto& [id, weak] : rt.banners) {
        auto s = weak.lock();
        if (!s || !s->owner || s->destroyed) continue;
        banners.push_back({{"unit", s->owner->GetAdUnitID()}, {"size", s->owner->GetAdSize().ToString()}, {"loaded", s->loaded}, {"visible", s->owner->IsVisible()}});
    }
    state["fullScreen"] = loaded;
    state["banners"] = banners;
    // Taken from the presentation and not from the ad object, so it names the format even when the
    // game has dropped the ad and "fullScreen" no longer lists it.
    state["showing"] = rt.showing ? json(ToString(rt.showing->format)) : json(nullptr);
    state["inBackground"] = harness().inBackground();
    return state;
}

bool Simulation::IsShowingFullScreenAd() { return detail::runtime().showing.has_value(); }
// Indexing adds a zero entry for a format that was never requested, so the answer is 0 then; the
// same holds for ShowsStarted.
int Simulation::LoadRequests(AdFormat format) { return detail::runtime().loadRequests[format]; }
int Simulation::ShowsStarted(AdFormat format) { return detail::runtime().showsStarted[format]; }
bool Simulation::InBackground() { return detail::harness().inBackground(); }

std::map<std::string, int> Simulation::ApplicationPreferenceInts() {
    // Needed because nothing may have touched the preferences yet in this run. The result is a
    // copy and does not follow later changes.
    detail::LoadSavedState();
    return detail::runtime().prefInts;
}

namespace detail {

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

common::SimulationHarness& harness() {
    static common::SimulationHarness instance;
    return instance;
}

void WatchBackground() {
    harness().WatchBackground(
        [](bool away) {
            // Posted and not raised directly, so listeners run from the dispatcher and a reset in
            // between drops the event.
            Post([away] { AppStateEventNotifier::AppStateChanged.Invoke(away ? AppState::Background : AppState::Foreground); });
        },
        [] { return Simulation::settings.refuseLoadsAfterForeground; });
}

// The switch is tested first, so the harness is not asked, and its count not used up, while the
// fault is off.
bool RefuseLoad() { return Simulation::settings.faults.refuseAfterBackground && harness().RefuseLoad(); }

ResponseInfo NewResponseInfo() {
    // Each response takes the next number from the shared counter, errors included. The counter is
    // part of Runtime, so numbering starts at 1 again after a reset.
    return ResponseInfo("sim-response-" + std::to_string(runtime().nextAdId++), "com.google.ads.mediation.admob.AdMobAdapter");
}

std::optional<LoadAdError> NetworkCheck() {
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable)
        return LoadAdError(ErrorCode::NetworkError, "Network error: the device is offline.", NewResponseInfo());
    return std::nullopt;
}

// Checks run in a fixed order and the first that applies decides: one-shot error, empty unit id,
// refusal after the background, network, fill switch. An offline device with fill switched off
// therefore reports a network error, not "No fill."
std::optional<LoadAdError> DecideLoad(AdFormat format, const std::string& adUnitId) {
    Simulation::EnsureDefaultsLoaded();
    Runtime& rt = runtime();
    if (auto it = rt.nextLoadError.find(format); it != rt.nextLoadError.end()) {
        // Copied before the erase, which destroys the stored error. Erasing makes it apply to one
        // load only.
        LoadAdError error = it->second;
        rt.nextLoadError.erase(it);
        return error;
    }
    if (adUnitId.empty()) return LoadAdError(ErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty.", NewResponseInfo());
    // This call may count down the refusals, so it comes after the checks above: a load that fails
    // there does not use one up.
    if (RefuseLoad()) return LoadAdError(ErrorCode::InternalError, "Internal error: the request was refused after the app returned from the background.", NewResponseInfo());
    if (auto offline = NetworkCheck()) return offline;
    auto fill = Simulation::settings.fill.find(format);
    // A format without an entry counts as filled; only an explicit false refuses.
    if (fill != Simulation::settings.fill.end() && !fill->second)
        return LoadAdError(ErrorCode::NoFill, "No fill.", NewResponseInfo());
    return std::nullopt;
}

// Reads the saved file at most once per folder and merges it into the Runtime. Callers use it
// before touching preferences, so it has to be cheap when there is nothing to do.
void LoadSavedState() {
    Runtime& rt = runtime();
    const auto& folder = engine::Application::persistentDataPath;
    if (rt.savedStateLoadedFrom == folder) return;
    // Noted before reading, so a missing or unreadable file is not tried again on each preference
    // call. An empty folder counts as loaded too.
    rt.savedStateLoadedFrom = folder;
    if (folder.empty()) return;
    std::ifstream in(folder / "gma_sdk.json");
    if (!in) return;
    try {
        json saved = json::parse(in);
        // Only an obtained consent is restored; any other text leaves the status as it is.
        if (saved.value("consentStatus", "") == "Obtained") rt.consentStatus = ConsentStatus::Obtained;
        const json prefs = saved.contains("preferences") && saved["preferences"].is_object() ? saved["preferences"] : json::object();
        for (auto it = prefs.begin(); it != prefs.end(); ++it) {
            // The JSON type picks the map. Values of other types, such as true or 1.5, are
            // skipped.
            if (it->is_number_integer()) rt.prefInts[it.key()] = it->get<int>();
            else if (it->is_string()) rt.prefStrings[it.key()] = it->get<std::string>();
        }
    } catch (const std::exception& e) {
        // Bad JSON or a field of the wrong type ends the reading with a warning. Entries read
        // before the error stay.
        engine::Debug::LogWarning(std::string("Google Mobile Ads: ignoring an unreadable gma_sdk.json: ") + e.what());
    }
}

// Writes consent and both preference maps as one file, replacing the old one. Without a data
// folder nothing is written and the values last only for the run.
void SaveState() {
    Runtime& rt = runtime();
    const auto& folder = engine::Application::persistentDataPath;
    if (folder.empty()) return;
    json saved;
    saved["consentStatus"] = rt.consentStatus == ConsentStatus::Obtained ? "Obtained" : "";
    json prefs = json::object();
    // Integers and strings share one object in the file; LoadSavedState separates them again by
    // their type.
    for (auto& [key, value] : rt.prefInts) prefs[key] = value;
    for (auto& [key, value] : rt.prefStrings) prefs[key] = value;
    saved["preferences"] = prefs;
    std::error_code ec;
    // The error code is not looked at here: if the folder cannot be made, opening the temporary
    // file fails and is logged below.
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / "gma_sdk.json";
    const auto temp = folder / "gma_sdk.json.tmp";
    {
        // The block closes the stream before the rename, which some systems refuse for an open
        // file.
        std::ofstream out(temp, std::ios::trunc);
        out << saved.dump(2) << '\n';
        if (!out) {
            engine::Debug::LogError("Google Mobile Ads: could not save " + path.string());
            // Returning here skips the rename, so the previous gma_sdk.json stays in place.
            return;
        }
    }
    // Moving the finished temporary file over the real one keeps a half-written file from taking
    // its name.
    std::filesystem::rename(temp, path, ec);
    if (ec) engine::Debug::LogError("Google Mobile Ads: could not save " + path.string() + ": " + ec.message());
}

}  // namespace detail
}  // namespace sdk::gma
