// The simulated AppLovin MAX SDK: ad views, full-screen units keyed by id, and their callbacks.
#include "sdk/max/max_sdk.h"

#include <algorithm>
#include <sstream>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/time.h"
#include "sdk/max/runtime.h"

namespace sdk::max {
namespace {

using namespace detail;

// Per-format callback events, picked by format.
void raiseLoaded(AdFormat f, const std::string& id, const AdInfo& info) {
    // There is no default case in these switches, so a compiler that checks enum coverage can
    // point out a format added later.
    switch (f) {
        case AdFormat::Banner: return MaxSdkCallbacks::Banner::OnAdLoadedEvent.Invoke(id, info);
        case AdFormat::MRec: return MaxSdkCallbacks::MRec::OnAdLoadedEvent.Invoke(id, info);
        case AdFormat::Interstitial: return MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Invoke(id, info);
        case AdFormat::Rewarded: return MaxSdkCallbacks::Rewarded::OnAdLoadedEvent.Invoke(id, info);
        case AdFormat::AppOpen: return MaxSdkCallbacks::AppOpen::OnAdLoadedEvent.Invoke(id, info);
    }
}
void raiseLoadFailed(AdFormat f, const std::string& id, const ErrorInfo& error) {
    switch (f) {
        case AdFormat::Banner: return MaxSdkCallbacks::Banner::OnAdLoadFailedEvent.Invoke(id, error);
        case AdFormat::MRec: return MaxSdkCallbacks::MRec::OnAdLoadFailedEvent.Invoke(id, error);
        case AdFormat::Interstitial: return MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent.Invoke(id, error);
        case AdFormat::Rewarded: return MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent.Invoke(id, error);
        case AdFormat::AppOpen: return MaxSdkCallbacks::AppOpen::OnAdLoadFailedEvent.Invoke(id, error);
    }
}
void raiseRevenue(AdFormat f, const std::string& id, const AdInfo& info) {
    switch (f) {
        case AdFormat::Banner: return MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent.Invoke(id, info);
        case AdFormat::MRec: return MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent.Invoke(id, info);
        case AdFormat::Interstitial: return MaxSdkCallbacks::Interstitial::OnAdRevenuePaidEvent.Invoke(id, info);
        case AdFormat::Rewarded: return MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent.Invoke(id, info);
        case AdFormat::AppOpen: return MaxSdkCallbacks::AppOpen::OnAdRevenuePaidEvent.Invoke(id, info);
    }
}
void raiseClicked(AdFormat f, const std::string& id, const AdInfo& info) {
    switch (f) {
        case AdFormat::Banner: return MaxSdkCallbacks::Banner::OnAdClickedEvent.Invoke(id, info);
        case AdFormat::MRec: return MaxSdkCallbacks::MRec::OnAdClickedEvent.Invoke(id, info);
        case AdFormat::Interstitial: return MaxSdkCallbacks::Interstitial::OnAdClickedEvent.Invoke(id, info);
        case AdFormat::Rewarded: return MaxSdkCallbacks::Rewarded::OnAdClickedEvent.Invoke(id, info);
        case AdFormat::AppOpen: return MaxSdkCallbacks::AppOpen::OnAdClickedEvent.Invoke(id, info);
    }
}
// Only full-screen formats have display, display-failure and hidden events; for a banner or MRec
// these three helpers do nothing.
void raiseDisplayed(AdFormat f, const std::string& id, const AdInfo& info) {
    if (f == AdFormat::Interstitial) MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent.Invoke(id, info);
    if (f == AdFormat::Rewarded) MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent.Invoke(id, info);
    if (f == AdFormat::AppOpen) MaxSdkCallbacks::AppOpen::OnAdDisplayedEvent.Invoke(id, info);
}
void raiseDisplayFailed(AdFormat f, const std::string& id, const ErrorInfo& error, const AdInfo& info) {
    if (f == AdFormat::Interstitial) MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent.Invoke(id, error, info);
    if (f == AdFormat::Rewarded) MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent.Invoke(id, error, info);
    if (f == AdFormat::AppOpen) MaxSdkCallbacks::AppOpen::OnAdDisplayFailedEvent.Invoke(id, error, info);
}
void raiseHidden(AdFormat f, const std::string& id, const AdInfo& info) {
    if (f == AdFormat::Interstitial) MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Invoke(id, info);
    if (f == AdFormat::Rewarded) MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Invoke(id, info);
    if (f == AdFormat::AppOpen) MaxSdkCallbacks::AppOpen::OnAdHiddenEvent.Invoke(id, info);
}

// These labels end up in AdInfo::adFormat, so handlers see INTER or APPOPEN and not the enum's
// names.
const char* formatLabel(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "BANNER";
        case AdFormat::MRec: return "MREC";
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::AppOpen: return "APPOPEN";
    }
    return "UNKNOWN";
}

// ---- ad views (banners and medium rectangles) ----

AdView* findView(AdFormat f, const std::string& id) {
    // Returns null for a view that was not created or was destroyed. Delayed work keeps the format
    // and id and looks the view up again here, as a kept pointer would dangle after DestroyBanner
    // or DestroyMRec.
    auto& views = runtime().views;
    auto it = views.find({f, id});
    return it == views.end() ? nullptr : &it->second;
}

void payIfVisible(AdFormat f, const std::string& id) {
    AdView* view = findView(f, id);
    // Called both when an ad loads and when its view is shown, so whichever comes second pays. An
    // ad loaded while hidden pays on the first show; hiding and showing it again pays nothing, as
    // impressed is set until the next load.
    if (!view || !view->visible || !view->loaded || view->impressed) return;
    // Marked before the event goes out, so a handler that leads back here cannot have the same ad
    // paid twice.
    view->impressed = true;
    raiseRevenue(f, id, view->info);
}

void loadView(AdFormat f, const std::string& id, bool isRefresh);

void armRefresh(AdFormat f, const std::string& id) {
    AdView* view = findView(f, id);
    if (!view || !view->autoRefresh || Simulation::settings.bannerRefreshSeconds <= 0) return;
    // Each arming takes a new number, which makes timers armed earlier stale. If a manual load
    // arms number 4 while number 3 is pending, number 3 does nothing when it fires, and the view
    // keeps a single running refresh.
    const uint64_t token = ++view->refreshToken;
    PostAfter(Simulation::settings.bannerRefreshSeconds, [f, id, token] {
        AdView* v = findView(f, id);
        if (!v || v->refreshToken != token || !v->autoRefresh) return;
        // A hidden view requests no ad but keeps its timer going. With a 60 second interval, a
        // view hidden at 60 and shown at 70 is refreshed at 120.
        if (v->visible) loadView(f, id, true);
        else armRefresh(f, id);
    });
}

void loadView(AdFormat f, const std::string& id, bool isRefresh) {
    AdView* view = findView(f, id);
    if (!view) return;
    ++runtime().loadRequests[f];
    // A newer request for the view overtakes an older one: when the older answer arrives its
    // number no longer matches, and it is dropped without an event.
    const uint64_t token = ++view->loadToken;
    // DecideLoad is asked at the time of the request, while NetworkCheck runs when the answer is
    // due. A connection lost during the latency therefore fails the load, but an error decided
    // here comes first.
    std::optional<ErrorInfo> decided = DecideLoad(f, id);
    PostAfter(Simulation::settings.loadLatencySeconds, [f, id, token, decided, isRefresh] {
        AdView* v = findView(f, id);
        if (!v || v->loadToken != token) return;
        std::optional<ErrorInfo> error = decided ? decided : NetworkCheck();
        if (error) {
            // A failed refresh leaves the previous ad on screen. A failed direct load marks the
            // view empty, so VisibleAdViews no longer lists it.
            if (!isRefresh) v->loaded = false;
            raiseLoadFailed(f, id, *error);
            // The timer is armed after a failure too, so with auto-refresh on a view without fill
            // tries again after the interval.
            armRefresh(f, id);
            return;
        }
        v->loaded = true;
        // The new ad is a new impression and may pay once, also when it replaces one that has
        // already paid.
        v->impressed = false;
        v->info = NewInfo(f, id);
        // A copy, because a handler may destroy the view while the event runs. From here on the
        // work goes by format and id, and the helpers look the view up again.
        const AdInfo info = v->info;
        raiseLoaded(f, id, info);
        if (Simulation::settings.faults.doubleCallback) Post([f, id, info] { raiseLoaded(f, id, info); });
        // Comes after the loaded event, so listeners hear of the ad before its revenue. The
        // doubled loaded event does not pay a second time.
        payIfVisible(f, id);
        armRefresh(f, id);
    });
}

void createView(AdFormat f, const std::string& id, AdViewPosition position, bool adaptive) {
    if (id.empty()) {
        engine::Debug::LogWarning("MAX: an ad view needs an ad-unit id");
        return;
    }
    AdView view;
    view.position = position;
    view.adaptive = adaptive;
    // The view must be stored before loadView, which looks it up and gives up when it is missing.
    // The format is part of the key, so a banner and an MRec may share an id, while creating the
    // same pair again replaces the view.
    runtime().views[{f, id}] = view;
    // MAX loads a new ad view at once.
    loadView(f, id, false);
}

// Runs the work at once on an existing view, else logs a warning with the public method's name
// from call. Callers thus need no null check of their own.
void withView(AdFormat f, const std::string& id, const char* call, const std::function<void(AdView&)>& work) {
    if (AdView* view = findView(f, id)) return work(*view);
    engine::Debug::LogWarning(std::string("MAX: ") + call + " for the ad view \"" + id + "\", which was not created");
}

void showView(AdFormat f, const std::string& id, const char* call) {
    withView(f, id, call, [&](AdView& view) {
        if (view.visible) return;
        view.visible = true;
        // Posted, so the revenue event does not fire inside the Show call. The view is checked
        // again then: one hidden in the meantime pays nothing.
        Post([f, id] { payIfVisible(f, id); });
    });
}

void setAutoRefresh(AdFormat f, const std::string& id, bool on, const char* call) {
    withView(f, id, call, [&](AdView& view) {
        view.autoRefresh = on;
        ++view.refreshToken;  // drops a pending refresh
        // A view without an ad gets no timer here; loadView arms it once its next answer arrives.
        if (on && view.loaded) armRefresh(f, id);
    });
}

// ---- full-screen units ----

FullScreenUnit& unit(AdFormat f, const std::string& id) { return runtime().fullScreen[{f, id}]; }

// A unit goes from Idle to Loading, then to Ready, then to Showing and back to Idle. A failed load
// returns it to Idle, and so does a show that uses up the one-shot failure.
void loadFullScreen(AdFormat f, const std::string& id) {
    FullScreenUnit& u = unit(f, id);
    if (u.state != UnitState::Idle) return;  // loading, ready or on screen: MAX ignores the request
    u.state = UnitState::Loading;
    ++runtime().loadRequests[f];
    const uint64_t token = ++u.token;
    std::optional<ErrorInfo> decided;
    // Judged at the time of the request: a load made before initialisation ends fails even if the
    // SDK is ready by the time the answer is due.
    if (!runtime().initialized) decided = ErrorInfo{ErrorCode::SdkNotInitialized, "The SDK is not initialised yet.", 0, ""};
    else decided = DecideLoad(f, id);
    PostAfter(Simulation::settings.loadLatencySeconds, [f, id, token, decided] {
        FullScreenUnit& v = unit(f, id);
        // The answer counts only for the latest request and only while the unit still waits for
        // it.
        if (v.token != token || v.state != UnitState::Loading) return;
        std::optional<ErrorInfo> error = decided ? decided : NetworkCheck();
        const bool twice = Simulation::settings.faults.doubleCallback;
        if (error) {
            // The state changes before the event is raised, so a handler may request the next load
            // from inside its failure callback.
            v.state = UnitState::Idle;
            const ErrorInfo e = *error;
            raiseLoadFailed(f, id, e);
            if (twice) Post([f, id, e] { raiseLoadFailed(f, id, e); });
            return;
        }
        // Ready comes before the event for the same reason: a handler may show the ad from its
        // loaded callback.
        v.state = UnitState::Ready;
        v.info = NewInfo(f, id);
        const AdInfo info = v.info;
        raiseLoaded(f, id, info);
        if (twice) Post([f, id, info] { raiseLoaded(f, id, info); });
    });
}

// Delayed steps of a presentation check this before they act, since the player may have closed the
// ad in the meantime.
bool isCurrent(const UnitKey& key) { return runtime().showing && runtime().showing->key == key; }

// Ends the presentation and sends its closing events. The key is taken by value because
// CloseShowingAd passes the one inside showing, which the reset below destroys.
void finish(UnitKey key, bool watchedToEnd) {
    Runtime& rt = runtime();
    if (!isCurrent(key)) return;
    Presentation p = *rt.showing;
    rt.showing.reset();
    const auto [f, id] = key;
    FullScreenUnit& u = unit(f, id);
    // The slot is free and the unit Idle before any event goes out, so a reward or hidden handler
    // can load the unit again at once.
    u.state = UnitState::Idle;
    const AdInfo info = u.info;
    const Faults& faults = Simulation::settings.faults;
    const Reward reward = Simulation::settings.reward;
    // A reward takes a rewarded ad, a full watch and the noReward fault being off. Interstitials
    // and app-open ads watched to the end pay none.
    const bool earned = f == AdFormat::Rewarded && watchedToEnd && !faults.noReward;
    // Holds its own copies, since it may run from a later post when this call's locals are gone.
    auto pay = [id = id, reward, info] { MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Invoke(id, reward, info); };
    // Without faults the order is reward, screen closed, hidden. With rewardAfterClose the reward
    // is posted instead and arrives after the hidden event; in that case doubleCallback does not
    // repeat it.
    if (earned && !faults.rewardAfterClose) {
        pay();
        if (faults.doubleCallback) Post(pay);
    }
    CloseScreen();
    // With loseCloseOnLeave a player who left the app causes no hidden event. The unit is still
    // Idle again and the screen closed, so only the listener misses the end.
    if (!(p.playerLeft && faults.loseCloseOnLeave)) {
        raiseHidden(f, id, info);
        if (faults.doubleCallback) Post([f = f, id = id, info] { raiseHidden(f, id, info); });
    }
    if (earned && faults.rewardAfterClose) Post(pay);
}

void comeBack(UnitKey key) {
    // Runs without checking the presentation: the app has to return to the foreground even if the
    // ad was closed while it was away. finish does its own check afterwards.
    harness().ComeBack(Simulation::settings.refuseLoadsAfterForeground);
    // Counted from the return. If leaving takes 1 second, the time away 5 and closing 1, the ad
    // ends 7 seconds after it opened, without a reward.
    PostAfter(Simulation::settings.closeEarlySeconds, [key] { finish(key, false); });
}

void leave(UnitKey key) {
    Runtime& rt = runtime();
    if (!isCurrent(key)) return;
    // Remembered for finish, which needs it for the loseCloseOnLeave fault.
    rt.showing->playerLeft = true;
    harness().LeaveApp();
    PostAfter(Simulation::settings.backgroundSeconds, [key] { comeBack(key); });
}

void open(UnitKey key, PlayerBehaviour player) {
    Runtime& rt = runtime();
    if (!isCurrent(key)) return;
    rt.showing->opened = true;
    // The start of the watch time: CloseShowingAd and Showing measure from here.
    rt.showing->openedAt = engine::Time::realtimeSinceStartup;
    const auto [f, id] = key;
    ++rt.showsStarted[f];
    const AdInfo info = unit(f, id).info;
    OpenScreen();
    raiseDisplayed(f, id, info);
    // A full-screen ad pays as it opens, right after the displayed event, however early it is
    // closed later.
    raiseRevenue(f, id, info);
    const double watch = Simulation::settings.watchSeconds[f];
    switch (player) {
        case PlayerBehaviour::WatchToEnd: PostAfter(watch, [key] { finish(key, true); }); break;
        // An ad shorter than the early-close time closes at its own end. With 1 second to close
        // and a watch of 0.5 it closes at 0.5, still without a reward.
        case PlayerBehaviour::CloseEarly: PostAfter(std::min(Simulation::settings.closeEarlySeconds, watch), [key] { finish(key, false); }); break;
        case PlayerBehaviour::LeaveApp: PostAfter(Simulation::settings.leaveAfterSeconds, [key] { leave(key); }); break;
        case PlayerBehaviour::Person: break;  // CloseShowingAd ends it
    }
}

void showFullScreen(AdFormat f, const std::string& id, const std::string& placement) {
    Runtime& rt = runtime();
    FullScreenUnit& u = unit(f, id);
    // Failures are posted, so the display-failed event does not fire inside the Show call. The
    // lambda takes its own copies for that.
    auto fail = [f, id](ErrorCode code, std::string message, AdInfo info) {
        ErrorInfo error{code, std::move(message), 0, ""};
        Post([f, id, error, info] { raiseDisplayFailed(f, id, error, info); });
    };
    // A unit that is not ready has no current ad to report, so the error event gets a fresh info,
    // which also uses up a creative number.
    AdInfo info = u.state == UnitState::Ready ? u.info : NewInfo(f, id, placement);
    info.placement = placement;
    // This check comes first, so showing the same unit twice in a row reports an ad already
    // showing and not an ad that is not ready.
    if (rt.showing) return fail(ErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is already showing.", info);
    if (u.state != UnitState::Ready) return fail(ErrorCode::FullscreenAdNotReady, "The ad is not ready to be shown.", info);
    // The one-shot failure is used up only by a show that would otherwise succeed. It costs the
    // loaded ad: the unit is Idle and must be loaded again.
    if (auto failure = rt.nextShowFailure.find(f); failure != rt.nextShowFailure.end()) {
        u.state = UnitState::Idle;
        // Copied out first, because erasing the entry destroys its string.
        std::string message = failure->second;
        rt.nextShowFailure.erase(failure);
        return fail(ErrorCode::AdDisplayFailed, message, info);
    }
    u.state = UnitState::Showing;
    u.info = info;
    const UnitKey key{f, id};
    // The slot is taken now although the ad opens in a later post, so a second Show in between is
    // refused. Until open runs, opened stays false, and clicks and closes are turned down.
    rt.showing = Presentation{key, false, false};
    // The behaviour is fixed at the Show call; changing the setting before the ad opens does not
    // affect this one.
    const PlayerBehaviour player = Simulation::settings.player;
    Post([key, player] { open(key, player); });
}

std::string countryFromLanguage(const std::string& language) {
    // One country stands for each language, so English gives US wherever the player is. A language
    // not in the table gives an empty string.
    static const std::map<std::string, std::string> countries = {
        {"English", "US"}, {"German", "DE"}, {"French", "FR"}, {"Italian", "IT"}, {"Spanish", "ES"}, {"Portuguese", "PT"},
        {"Dutch", "NL"}, {"Danish", "DK"}, {"Swedish", "SE"}, {"Finnish", "FI"}, {"Norwegian", "NO"}, {"Polish", "PL"},
        {"Czech", "CZ"}, {"Greek", "GR"}, {"Hungarian", "HU"}, {"Romanian", "RO"}, {"Japanese", "JP"}, {"Chinese", "CN"},
        {"Korean", "KR"}, {"Russian", "RU"}, {"Turkish", "TR"}, {"Arabic", "SA"}, {"Hindi", "IN"}, {"Urdu", "PK"},
    };
    auto it = countries.find(language);
    return it == countries.end() ? "" : it->second;
}

}  // namespace

std::string ToString(AdViewPosition position) {
    // Indexed by the enum's number, so the names must stay in the order of AdViewPosition. The
    // range check below turns any other number into Unknown.
    static const char* names[] = {"TopLeft", "TopCenter", "TopRight", "Centered", "CenterLeft", "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
    int i = int(position);
    return i >= 0 && i < 9 ? names[i] : "Unknown";
}

std::string ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::Unspecified: return "Unspecified";
        case ErrorCode::NoFill: return "NoFill";
        case ErrorCode::AdLoadFailed: return "AdLoadFailed";
        case ErrorCode::AdDisplayFailed: return "AdDisplayFailed";
        case ErrorCode::NetworkError: return "NetworkError";
        case ErrorCode::NetworkTimeout: return "NetworkTimeout";
        case ErrorCode::NoNetwork: return "NoNetwork";
        case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
        case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
        case ErrorCode::SdkNotInitialized: return "SdkNotInitialized";
        case ErrorCode::InvalidAdUnitId: return "InvalidAdUnitId";
    }
    return "Unspecified";
}

std::string AdInfo::ToString() const {
    std::ostringstream out;
    out << "[AdInfo adUnitIdentifier: " << adUnitIdentifier << ", adFormat: " << adFormat << ", networkName: " << networkName
        << ", networkPlacement: " << networkPlacement << ", placement: " << placement << ", creativeIdentifier: " << creativeIdentifier
        << ", revenue: " << revenue << ", revenuePrecision: " << revenuePrecision << "]";
    return out.str();
}

std::string ErrorInfo::ToString() const {
    // The free function needs its full name here, because inside the class ToString means the
    // member.
    return "(code: " + sdk::max::ToString(code) + " (" + std::to_string(int(code)) + "), message: " + message + ")";
}

void MaxSdk::SetSdkKey(const std::string& sdkKey) { runtime().sdkKey = sdkKey; }
void MaxSdk::SetDoNotSell(bool doNotSell) { runtime().doNotSell = doNotSell; }
void MaxSdk::SetHasUserConsent(bool hasUserConsent) { runtime().hasUserConsent = hasUserConsent; }
// Accepted so that callers can make the call, but it has no effect.
void MaxSdk::SetVerboseLogging(bool) {}

void MaxSdk::InitializeSdk() {
    Simulation::EnsureDefaultsLoaded();
    Runtime& rt = runtime();
    WatchBackground();
    // A second call while the first is running adds nothing; the one event at the end serves both.
    if (rt.initializing) return;
    if (rt.initialized) {
        // Once initialised, a repeated call still gets its event, posted so that it comes after
        // the call returns.
        Post([] { MaxSdkCallbacks::OnSdkInitializedEvent.Invoke(GetSdkConfiguration()); });
        return;
    }
    rt.initializing = true;
    PostAfter(Simulation::settings.initLatencySeconds, [] {
        Runtime& r = runtime();
        r.initializing = false;
        // The event goes out after a failure as well, with the flag in the configuration false.
        // Neither runtime flag is set then, so InitializeSdk can be called again for a new try.
        r.initialized = !Simulation::settings.initializeFails;
        MaxSdkCallbacks::OnSdkInitializedEvent.Invoke(GetSdkConfiguration());
    });
}

bool MaxSdk::IsInitialized() { return runtime().initialized; }

SdkConfiguration MaxSdk::GetSdkConfiguration() {
    return SdkConfiguration{runtime().initialized, countryFromLanguage(engine::Application::systemLanguage)};
}

void MaxSdk::CreateBanner(const std::string& adUnitId, AdViewPosition position, bool isAdaptive) { createView(AdFormat::Banner, adUnitId, position, isAdaptive); }
void MaxSdk::CreateMRec(const std::string& adUnitId, AdViewPosition position) { createView(AdFormat::MRec, adUnitId, position, false); }
void MaxSdk::LoadBanner(const std::string& adUnitId) {
    // Goes through withView for its warning, as loadView says nothing about a missing view. It
    // counts as a direct load, so a failure empties the banner.
    withView(AdFormat::Banner, adUnitId, "LoadBanner", [&](AdView&) { loadView(AdFormat::Banner, adUnitId, false); });
}
void MaxSdk::LoadMRec(const std::string& adUnitId) {
    withView(AdFormat::MRec, adUnitId, "LoadMRec", [&](AdView&) { loadView(AdFormat::MRec, adUnitId, false); });
}
void MaxSdk::StartBannerAutoRefresh(const std::string& adUnitId) { setAutoRefresh(AdFormat::Banner, adUnitId, true, "StartBannerAutoRefresh"); }
void MaxSdk::StopBannerAutoRefresh(const std::string& adUnitId) { setAutoRefresh(AdFormat::Banner, adUnitId, false, "StopBannerAutoRefresh"); }
void MaxSdk::StartMRecAutoRefresh(const std::string& adUnitId) { setAutoRefresh(AdFormat::MRec, adUnitId, true, "StartMRecAutoRefresh"); }
void MaxSdk::StopMRecAutoRefresh(const std::string& adUnitId) { setAutoRefresh(AdFormat::MRec, adUnitId, false, "StopMRecAutoRefresh"); }
void MaxSdk::ShowBanner(const std::string& adUnitId) { showView(AdFormat::Banner, adUnitId, "ShowBanner"); }
void MaxSdk::ShowMRec(const std::string& adUnitId) { showView(AdFormat::MRec, adUnitId, "ShowMRec"); }
void MaxSdk::HideBanner(const std::string& adUnitId) {
    // Hiding keeps the loaded ad and the refresh timer, so a later ShowBanner has the ad back
    // without a new load.
    withView(AdFormat::Banner, adUnitId, "HideBanner", [](AdView& view) { view.visible = false; });
}
void MaxSdk::HideMRec(const std::string& adUnitId) {
    withView(AdFormat::MRec, adUnitId, "HideMRec", [](AdView& view) { view.visible = false; });
}
// Pending loads and refreshes find no view when they come due and stop. Destroying an unknown id
// does nothing.
void MaxSdk::DestroyBanner(const std::string& adUnitId) { runtime().views.erase({AdFormat::Banner, adUnitId}); }
void MaxSdk::DestroyMRec(const std::string& adUnitId) { runtime().views.erase({AdFormat::MRec, adUnitId}); }
void MaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
    withView(AdFormat::Banner, adUnitId, "SetBannerBackgroundColor", [&](AdView& view) { view.background = color; });
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId) { loadFullScreen(AdFormat::Interstitial, adUnitId); }
// True only between a successful load and the Show call; an ad on screen is no longer ready.
// Asking about an unknown id adds an entry for it, as unit looks up with the map's index operator.
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) { return unit(AdFormat::Interstitial, adUnitId).state == UnitState::Ready; }
void MaxSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement) { showFullScreen(AdFormat::Interstitial, adUnitId, placement); }
void MaxSdk::LoadRewardedAd(const std::string& adUnitId) { loadFullScreen(AdFormat::Rewarded, adUnitId); }
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) { return unit(AdFormat::Rewarded, adUnitId).state == UnitState::Ready; }
void MaxSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) { showFullScreen(AdFormat::Rewarded, adUnitId, placement); }
void MaxSdk::LoadAppOpenAd(const std::string& adUnitId) { loadFullScreen(AdFormat::AppOpen, adUnitId); }
bool MaxSdk::IsAppOpenAdReady(const std::string& adUnitId) { return unit(AdFormat::AppOpen, adUnitId).state == UnitState::Ready; }
void MaxSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement) { showFullScreen(AdFormat::AppOpen, adUnitId, placement); }

void MaxSdk::ShowMediationDebugger() {
    runtime().debuggerShown = true;
    engine::Debug::Log("MAX: mediation debugger opened");
}

namespace detail {

AdInfo NewInfo(AdFormat f, const std::string& adUnitId, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = formatLabel(f);
    info.networkName = Simulation::settings.networkName;
    info.networkPlacement = adUnitId;
    info.placement = placement;
    // Each call takes the next number, so two loads of the same unit can be told apart by their
    // creative.
    info.creativeIdentifier = "sim-creative-" + std::to_string(runtime().nextCreative++);
    info.revenue = Simulation::settings.revenueUsd[f];
    info.revenuePrecision = "exact";
    return info;
}

}  // namespace detail

bool Simulation::CloseShowingAd() {
    const auto& showing = runtime().showing;
    if (!showing || !showing->opened) return false;
    const AdFormat f = showing->key.first;
    // Reaching the watch time exactly counts as a full watch: with 5 seconds, closing at 5.0 pays
    // a rewarded ad and closing at 4.9 does not. This also works for the simulated behaviours, and
    // their pending timers then find the presentation gone.
    finish(showing->key, engine::Time::realtimeSinceStartup - showing->openedAt >= settings.watchSeconds[f]);
    return true;
}

std::optional<Simulation::ShowingAd> Simulation::Showing() {
    const auto& showing = runtime().showing;
    if (!showing) return std::nullopt;
    ShowingAd ad;
    ad.format = showing->key.first;
    ad.adUnitId = showing->key.second;
    ad.opened = showing->opened;
    ad.rewarded = ad.format == AdFormat::Rewarded;
    // Before the opening there is no start time to measure from, so the time shown is 0.
    ad.secondsShown = showing->opened ? engine::Time::realtimeSinceStartup - showing->openedAt : 0;
    ad.watchSeconds = settings.watchSeconds[ad.format];
    return ad;
}

std::vector<Simulation::AdViewOnScreen> Simulation::VisibleAdViews() {
    std::vector<AdViewOnScreen> out;
    for (const auto& [key, view] : runtime().views)
        if (view.visible && view.loaded) out.push_back({key.second, key.first, view.position, view.adaptive});
    return out;
}

// Player taps the ad on screen.
bool Simulation::ClickShowingAd() {
    auto& showing = runtime().showing;
    if (!showing || !showing->opened) return false;
    const auto [f, id] = showing->key;
    // Only the event is raised; the ad stays open and its timers run on, so it can be clicked more
    // than once.
    raiseClicked(f, id, unit(f, id).info);
    return true;
}

}  // namespace sdk::max
