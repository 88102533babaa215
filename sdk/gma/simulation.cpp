// The simulated Google Mobile Ads service's control panel, shared state and defaults file.
#include "sdk/gma/simulation.h"

#include <fstream>

#include "engine/application.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "sdk/gma/runtime.h"

namespace sdk::gma {
namespace {

using nlohmann::json;

SimulationSettings builtIn() {
    SimulationSettings s;
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        s.fill[f] = true;
    s.watchSeconds = {{AdFormat::Interstitial, 5.0}, {AdFormat::Rewarded, 15.0}, {AdFormat::RewardedInterstitial, 15.0}, {AdFormat::AppOpen, 3.0}};
    using P = AdValue::PrecisionType;
    s.paid = {{AdFormat::Banner, {P::Estimated, 120, "USD"}},
              {AdFormat::MRec, {P::Estimated, 350, "USD"}},
              {AdFormat::Interstitial, {P::Precise, 1500, "USD"}},
              {AdFormat::Rewarded, {P::Precise, 4000, "USD"}},
              {AdFormat::RewardedInterstitial, {P::Precise, 3000, "USD"}},
              {AdFormat::AppOpen, {P::Estimated, 900, "USD"}}};
    s.adapters = {{"com.google.android.gms.ads.MobileAds", {AdapterStatus::State::Ready, "Google Mobile Ads", 120}}};
    return s;
}

SimulationSettings& defaults() {
    static SimulationSettings instance = builtIn();
    return instance;
}

uint64_t& generationCounter() {
    static uint64_t value = 1;
    return value;
}

bool& defaultsChecked() {
    static bool value = false;
    return value;
}

// Reads typed fields from the defaults file, naming "<file>: <path>" in every error.
class FieldReader {
public:
    FieldReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& path, const std::string& what) const { throw std::runtime_error(file_ + ": " + path + ": " + what); }

    const json* find(const json& object, const std::string& key) const {
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }
    void number(const json& object, const std::string& key, const std::string& path, double& out, double min = 0.0) const {
        if (const json* v = find(object, key)) {
            if (!v->is_number()) fail(path + "." + key, "expected a number");
            double value = v->get<double>();
            if (value < min) fail(path + "." + key, "must not be below " + std::to_string(min));
            out = value;
        }
    }
    void integer(const json& object, const std::string& key, const std::string& path, int& out, int min = 0) const {
        if (const json* v = find(object, key)) {
            if (!v->is_number_integer()) fail(path + "." + key, "expected a whole number");
            int value = v->get<int>();
            if (value < min) fail(path + "." + key, "must not be below " + std::to_string(min));
            out = value;
        }
    }
    void boolean(const json& object, const std::string& key, const std::string& path, bool& out) const {
        if (const json* v = find(object, key)) {
            if (!v->is_boolean()) fail(path + "." + key, "expected true or false");
            out = v->get<bool>();
        }
    }
    void text(const json& object, const std::string& key, const std::string& path, std::string& out) const {
        if (const json* v = find(object, key)) {
            if (!v->is_string()) fail(path + "." + key, "expected a text");
            out = v->get<std::string>();
        }
    }
    const json* object(const json& parent, const std::string& key, const std::string& path) const {
        const json* v = find(parent, key);
        if (v && !v->is_object()) fail(path + "." + key, "expected an object");
        return v;
    }
    AdFormat format(const std::string& name, const std::string& path) const {
        auto f = AdFormatFromString(name);
        if (!f) fail(path + "." + name, "unknown ad format (banner, mrec, interstitial, rewarded, rewarded_interstitial, app_open)");
        return *f;
    }

private:
    std::string file_;
};

template <class Enum>
Enum pick(const FieldReader& r, const std::string& path, const std::string& value, std::initializer_list<std::pair<const char*, Enum>> choices) {
    std::string names;
    for (auto& [name, e] : choices) {
        if (value == name) return e;
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    r.fail(path, "unknown value \"" + value + "\" (" + names + ")");
}

void parseAdmob(const FieldReader& r, const json& a, SimulationSettings& s) {
    const std::string p = "admob";
    r.number(a, "initLatencySeconds", p, s.initLatencySeconds);
    r.boolean(a, "initializeFails", p, s.initializeFails);
    r.number(a, "loadLatencySeconds", p, s.loadLatencySeconds);
    r.number(a, "closeEarlySeconds", p, s.closeEarlySeconds);
    r.number(a, "leaveAfterSeconds", p, s.leaveAfterSeconds);
    r.number(a, "backgroundSeconds", p, s.backgroundSeconds);
    r.number(a, "bannerRefreshSeconds", p, s.bannerRefreshSeconds);
    r.integer(a, "screenWidthDp", p, s.screenWidthDp, 1);
    r.integer(a, "refuseLoadsAfterForeground", p, s.refuseLoadsAfterForeground);
    if (const json* fill = r.object(a, "fill", p))
        for (auto& [name, value] : fill->items()) {
            AdFormat f = r.format(name, p + ".fill");
            r.boolean(*fill, name, p + ".fill", s.fill[f]);
        }
    if (const json* watch = r.object(a, "watchSeconds", p))
        for (auto& [name, value] : watch->items()) {
            AdFormat f = r.format(name, p + ".watchSeconds");
            r.number(*watch, name, p + ".watchSeconds", s.watchSeconds[f]);
        }
    if (const json* paid = r.object(a, "paid", p))
        for (auto& [name, value] : paid->items()) {
            AdFormat f = r.format(name, p + ".paid");
            const std::string fp = p + ".paid." + name;
            if (!value.is_object()) r.fail(fp, "expected an object");
            AdValue& v = s.paid[f];
            int micros = int(v.value);
            r.integer(value, "valueMicros", fp, micros);
            v.value = micros;
            std::string precision = ToString(v.precision);
            r.text(value, "precision", fp, precision);
            v.precision = pick<AdValue::PrecisionType>(r, fp + ".precision", precision,
                {{"Unknown", AdValue::PrecisionType::Unknown}, {"Estimated", AdValue::PrecisionType::Estimated},
                 {"PublisherProvided", AdValue::PrecisionType::PublisherProvided}, {"Precise", AdValue::PrecisionType::Precise}});
            r.text(value, "currency", fp, v.currencyCode);
        }
    if (const json* reward = r.object(a, "reward", p)) {
        r.text(*reward, "type", p + ".reward", s.reward.type);
        r.number(*reward, "amount", p + ".reward", s.reward.amount);
    }
    std::string player;
    r.text(a, "player", p, player);
    if (!player.empty())
        s.player = pick<PlayerBehaviour>(r, p + ".player", player,
            {{"watch", PlayerBehaviour::WatchToEnd}, {"close-early", PlayerBehaviour::CloseEarly}, {"leave", PlayerBehaviour::LeaveApp}});
    if (const json* faults = r.object(a, "faults", p)) {
        const std::string fp = p + ".faults";
        r.boolean(*faults, "rewardAfterClose", fp, s.faults.rewardAfterClose);
        r.boolean(*faults, "noReward", fp, s.faults.noReward);
        r.boolean(*faults, "doubleCallback", fp, s.faults.doubleCallback);
        r.boolean(*faults, "loseCloseOnLeave", fp, s.faults.loseCloseOnLeave);
        r.boolean(*faults, "refuseAfterBackground", fp, s.faults.refuseAfterBackground);
    }
    if (const json* adapters = r.find(a, "adapters")) {
        if (!adapters->is_array()) r.fail(p + ".adapters", "expected a list");
        s.adapters.clear();
        for (size_t i = 0; i < adapters->size(); ++i) {
            const json& entry = (*adapters)[i];
            const std::string ap = p + ".adapters[" + std::to_string(i) + "]";
            if (!entry.is_object()) r.fail(ap, "expected an object");
            std::string name, state = "ready";
            AdapterStatus status;
            r.text(entry, "name", ap, name);
            if (name.empty()) r.fail(ap + ".name", "missing");
            r.text(entry, "state", ap, state);
            status.InitializationState = pick<AdapterStatus::State>(r, ap + ".state", state, {{"ready", AdapterStatus::State::Ready}, {"not-ready", AdapterStatus::State::NotReady}});
            r.text(entry, "description", ap, status.Description);
            r.integer(entry, "latencyMs", ap, status.Latency);
            s.adapters[name] = status;
        }
    }
    if (const json* consent = r.object(a, "consent", p)) {
        const std::string cp = p + ".consent";
        ConsentSettings& c = s.consent;
        std::string geography, answer;
        r.text(*consent, "geography", cp, geography);
        if (!geography.empty())
            c.geography = pick<DebugGeography>(r, cp + ".geography", geography,
                {{"EEA", DebugGeography::EEA}, {"RegulatedUSState", DebugGeography::RegulatedUSState}, {"Other", DebugGeography::Other}});
        if (const json* required = r.find(*consent, "formRequired")) {
            if (!required->is_boolean()) r.fail(cp + ".formRequired", "expected true, false or null");
            c.formRequired = required->get<bool>();
        }
        r.text(*consent, "answer", cp, answer);
        if (!answer.empty())
            c.answer = pick<ConsentAnswer>(r, cp + ".answer", answer,
                {{"accept", ConsentAnswer::Accept}, {"decline", ConsentAnswer::Decline}, {"dismiss", ConsentAnswer::Dismiss}, {"form-error", ConsentAnswer::FormError}});
        r.boolean(*consent, "updateFails", cp, c.updateFails);
        r.number(*consent, "updateLatencySeconds", cp, c.updateLatencySeconds);
        r.number(*consent, "formSeconds", cp, c.formSeconds);
    }
}

}  // namespace

std::string ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::AppOpen: return "app_open";
    }
    return "unknown";
}

std::optional<AdFormat> AdFormatFromString(const std::string& name) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        if (ToString(f) == name) return f;
    return std::nullopt;
}

namespace {

// Reads `file` into `parsed`; an empty string or the error naming the file and the field.
std::string parseFile(const std::filesystem::path& file, SimulationSettings& parsed) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) return name + ": cannot be read";
    json document;
    try {
        document = json::parse(in);
    } catch (const json::parse_error& e) {
        return name + ": not valid JSON (" + e.what() + ")";
    }
    FieldReader reader(name);
    parsed = builtIn();
    try {
        if (!document.is_object()) reader.fail("(top)", "expected an object");
        const json* admob = reader.object(document, "admob", "(top)");
        if (!admob) reader.fail("admob", "missing");
        parseAdmob(reader, *admob, parsed);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace

std::string Simulation::LoadDefaults(const std::filesystem::path& file) {
    SimulationSettings parsed;
    if (std::string error = parseFile(file, parsed); !error.empty()) return error;
    defaultsChecked() = true;
    defaults() = parsed;
    Reset();
    return {};
}

void Simulation::EnsureDefaultsLoaded() {
    if (defaultsChecked()) return;
    defaultsChecked() = true;
    const auto file = engine::Application::contentPath / "sim" / "ads.json";
    if (!std::filesystem::exists(file)) return;
    SimulationSettings parsed;
    if (std::string error = parseFile(file, parsed); !error.empty()) {
        engine::Debug::LogError(error);
        return;
    }
    defaults() = parsed;
    settings = parsed;
}

SimulationSettings BuiltInSimulationSettings() { return builtIn(); }


const SimulationSettings& Simulation::Defaults() {
    EnsureDefaultsLoaded();
    return defaults();
}

void Simulation::Reset() {
    using namespace detail;
    Runtime& rt = runtime();
    // Give back the focus our screens took, so a reset in the middle of an ad leaves a running app.
    while (rt.screensOpen > 0) CloseScreen();
    if (rt.pauseListenerId) engine::Application::RemoveListener(rt.pauseListenerId);
    rt = Runtime{};
    ++generationCounter();
    EnsureDefaultsLoaded();
    settings = defaults();
    AppStateEventNotifier::AppStateChanged.Clear();
    WatchBackground();
}

void Simulation::SetNextLoadError(AdFormat format, std::string message, int code) {
    detail::runtime().nextLoadError[format] = LoadAdError(code, std::move(message), detail::NewResponseInfo());
}

void Simulation::SetNextShowFails(AdFormat format, std::string message) {
    detail::runtime().nextShowFailure[format] = AdError(ErrorCode::InternalError, std::move(message));
}

bool Simulation::ClickShowingAd() {
    auto& showing = detail::runtime().showing;
    if (!showing || !showing->opened) return false;
    if (auto ad = showing->ad.lock(); ad && !ad->IsDestroyed()) ad->OnAdClicked.Invoke();
    return true;
}

bool Simulation::ClickBanner(const std::string& adUnitId) {
    for (auto& [id, weak] : detail::runtime().banners) {
        auto state = weak.lock();
        if (!state || !state->owner || state->destroyed || !state->owner->IsVisible() || state->owner->GetAdUnitID() != adUnitId) continue;
        std::weak_ptr<BannerView::State> target = state;
        BannerView::State::Raise(target, [](BannerView& view) { view.OnAdClicked.Invoke(); });
        BannerView::State::Raise(target, [](BannerView& view) { view.OnAdFullScreenContentOpened.Invoke(); });
        detail::OpenScreen();
        detail::PostAfter(1.0, [target] {
            detail::CloseScreen();
            BannerView::State::Raise(target, [](BannerView& view) { view.OnAdFullScreenContentClosed.Invoke(); });
        });
        return true;
    }
    return false;
}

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
    state["showing"] = rt.showing ? json(ToString(rt.showing->format)) : json(nullptr);
    state["inBackground"] = rt.inBackground;
    return state;
}

bool Simulation::IsShowingFullScreenAd() { return detail::runtime().showing.has_value(); }
int Simulation::LoadRequests(AdFormat format) { return detail::runtime().loadRequests[format]; }
int Simulation::ShowsStarted(AdFormat format) { return detail::runtime().showsStarted[format]; }
bool Simulation::InBackground() { return detail::runtime().inBackground; }

std::map<std::string, int> Simulation::ApplicationPreferenceInts() {
    detail::LoadSavedState();
    return detail::runtime().prefInts;
}

namespace detail {

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

uint64_t generation() { return generationCounter(); }

void Post(std::function<void()> work) {
    uint64_t g = generation();
    engine::Dispatcher::Post([g, work = std::move(work)] {
        if (g == generation()) work();
    });
}

void PostAfter(double seconds, std::function<void()> work) {
    uint64_t g = generation();
    engine::Dispatcher::PostAfterRealtime(seconds, [g, work = std::move(work)] {
        if (g == generation()) work();
    });
}

void WatchBackground() {
    Runtime& rt = runtime();
    if (rt.pauseListenerId) engine::Application::RemoveListener(rt.pauseListenerId);
    rt.pauseListenerId = engine::Application::AddPauseListener([](bool paused) {
        Runtime& r = runtime();
        if (paused) {
            // Our own screens and other SDKs' screens pause the app without leaving it.
            if (engine::Application::sdkScreensOpen > 0 || r.inBackground) return;
            r.inBackground = true;
            r.refuseUntilForeground = true;
            Post([] { AppStateEventNotifier::AppStateChanged.Invoke(AppState::Background); });
        } else if (r.inBackground) {
            r.inBackground = false;
            r.refuseUntilForeground = false;
            r.refuseRemaining = Simulation::settings.refuseLoadsAfterForeground;
            Post([] { AppStateEventNotifier::AppStateChanged.Invoke(AppState::Foreground); });
        }
    });
}

bool RefuseLoad() {
    Runtime& rt = runtime();
    if (!Simulation::settings.faults.refuseAfterBackground) return false;
    if (rt.refuseUntilForeground) return true;
    if (rt.refuseRemaining > 0) {
        --rt.refuseRemaining;
        return true;
    }
    return false;
}

ResponseInfo NewResponseInfo() {
    return ResponseInfo("sim-response-" + std::to_string(runtime().nextAdId++), "com.google.ads.mediation.admob.AdMobAdapter");
}

std::optional<LoadAdError> NetworkCheck() {
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable)
        return LoadAdError(ErrorCode::NetworkError, "Network error: the device is offline.", NewResponseInfo());
    return std::nullopt;
}

std::optional<LoadAdError> DecideLoad(AdFormat format, const std::string& adUnitId) {
    Simulation::EnsureDefaultsLoaded();
    Runtime& rt = runtime();
    if (auto it = rt.nextLoadError.find(format); it != rt.nextLoadError.end()) {
        LoadAdError error = it->second;
        rt.nextLoadError.erase(it);
        return error;
    }
    if (adUnitId.empty()) return LoadAdError(ErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty.", NewResponseInfo());
    if (RefuseLoad()) return LoadAdError(ErrorCode::InternalError, "Internal error: the request was refused after the app returned from the background.", NewResponseInfo());
    if (auto offline = NetworkCheck()) return offline;
    auto fill = Simulation::settings.fill.find(format);
    if (fill != Simulation::settings.fill.end() && !fill->second)
        return LoadAdError(ErrorCode::NoFill, "No fill.", NewResponseInfo());
    return std::nullopt;
}

void OpenScreen() {
    Runtime& rt = runtime();
    ++rt.screensOpen;
    ++engine::Application::sdkScreensOpen;
    engine::Application::SetFocus(false);
    engine::Application::SetPause(true);
}

void CloseScreen() {
    Runtime& rt = runtime();
    if (rt.screensOpen == 0) return;
    --rt.screensOpen;
    if (engine::Application::sdkScreensOpen > 0) --engine::Application::sdkScreensOpen;
    if (engine::Application::sdkScreensOpen == 0 && !rt.inBackground) {
        engine::Application::SetPause(false);
        engine::Application::SetFocus(true);
    }
}

void LoadSavedState() {
    Runtime& rt = runtime();
    const auto& folder = engine::Application::persistentDataPath;
    if (rt.savedStateLoadedFrom == folder) return;
    rt.savedStateLoadedFrom = folder;
    if (folder.empty()) return;
    std::ifstream in(folder / "gma_sdk.json");
    if (!in) return;
    try {
        json saved = json::parse(in);
        if (saved.value("consentStatus", "") == "Obtained") rt.consentStatus = ConsentStatus::Obtained;
        const json prefs = saved.contains("preferences") && saved["preferences"].is_object() ? saved["preferences"] : json::object();
        for (auto it = prefs.begin(); it != prefs.end(); ++it) {
            if (it->is_number_integer()) rt.prefInts[it.key()] = it->get<int>();
            else if (it->is_string()) rt.prefStrings[it.key()] = it->get<std::string>();
        }
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Google Mobile Ads: ignoring an unreadable gma_sdk.json: ") + e.what());
    }
}

void SaveState() {
    Runtime& rt = runtime();
    const auto& folder = engine::Application::persistentDataPath;
    if (folder.empty()) return;
    json saved;
    saved["consentStatus"] = rt.consentStatus == ConsentStatus::Obtained ? "Obtained" : "";
    json prefs = json::object();
    for (auto& [key, value] : rt.prefInts) prefs[key] = value;
    for (auto& [key, value] : rt.prefStrings) prefs[key] = value;
    saved["preferences"] = prefs;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / "gma_sdk.json";
    const auto temp = folder / "gma_sdk.json.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << saved.dump(2) << '\n';
        if (!out) {
            engine::Debug::LogError("Google Mobile Ads: could not save " + path.string());
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) engine::Debug::LogError("Google Mobile Ads: could not save " + path.string() + ": " + ec.message());
}

}  // namespace detail
}  // namespace sdk::gma
