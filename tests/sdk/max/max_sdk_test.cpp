// Simulated AppLovin MAX: start-up, ad views, full-screen units, rewards and the known faults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/max/max_sdk.h"
#include "sdk/max/simulation.h"
#include "tests/sdk/ads_test_support.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace sdk::max;
using engine::Application;

// Drives the simulated SDK on the engine's virtual clock and checks which callbacks arrive, in
// what order and with what data. A typical test starts the SDK, subscribes handlers, adjusts the
// static simulation settings, makes a load or show call and then advances frames, because results
// come in later frames and not inside the call. Settings and handler lists are static, so tests
// rely on the base fixture's process reset to separate them, and table tests call NewCase to get
// the same separation between rows.
class MaxTest : public testsupport::EngineTest {
protected:
    MaxTest() { Prepare(); }
    // Kept apart from the constructor because RestartEngine runs the process resets again without
    // rebuilding the fixture, so NewCase has to repeat this set-up.
    void Prepare() {
        engine::Debug::SetEchoToStderr(false);
        // The defaults file is read now, so a test's settings are not replaced by it at the first load.
        Simulation::EnsureDefaultsLoaded();
    }
    // A table case of its own: a fresh run, nothing recorded yet.
    void NewCase() {
        // The restart goes first, since its resets would undo whatever Prepare had set. The event
        // list is a fixture member that no process reset reaches, so it is emptied by hand.
        RestartEngine();
        Prepare();
        events.clear();
    }

    // One second is about 60 frames, enough for the start to be reported. The ASSERT leaves only
    // this helper: after a failed start the calling test is marked failed but still runs on.
    void initialize() {
        MaxSdk::InitializeSdk();
        eng.RunFor(1.0);
        ASSERT_TRUE(MaxSdk::IsInitialized());
    }

    // Records the rewarded unit's callbacks by name, in order.
    std::vector<std::string>& recordRewarded() {
        using R = MaxSdkCallbacks::Rewarded;
        // Handlers are added, not replaced, so a second call within one run would record every
        // callback twice. Table tests therefore call this once per NewCase. Failures carry their
        // code in the text, as in "load failed SdkNotInitialized".
        R::OnAdLoadedEvent += [this](std::string, AdInfo) { events.push_back("loaded"); };
        R::OnAdLoadFailedEvent += [this](std::string, ErrorInfo e) { events.push_back("load failed " + ToString(e.code)); };
        R::OnAdDisplayedEvent += [this](std::string, AdInfo) { events.push_back("displayed"); };
        R::OnAdDisplayFailedEvent += [this](std::string, ErrorInfo e, AdInfo) { events.push_back("display failed " + ToString(e.code)); };
        R::OnAdRevenuePaidEvent += [this](std::string, AdInfo) { events.push_back("paid"); };
        R::OnAdReceivedRewardEvent += [this](std::string, Reward, AdInfo) { events.push_back("reward"); };
        R::OnAdHiddenEvent += [this](std::string, AdInfo) { events.push_back("hidden"); };
        return events;
    }

    std::vector<std::string> events;
};

TEST_F(MaxTest, TheSdkReportsItsStartInALaterFrame) {
    int calls = 0;
    SdkConfiguration configuration;
    MaxSdkCallbacks::OnSdkInitializedEvent += [&](SdkConfiguration c) { ++calls; configuration = c; };
    Application::systemLanguage = "Polish";
    MaxSdk::SetDoNotSell(false);
    MaxSdk::InitializeSdk();
    // Still zero straight after the call: the event is raised by a later frame, not from inside
    // InitializeSdk.
    EXPECT_EQ(calls, 0);
    eng.RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(configuration.isSuccessfullyInitialized);
    // The country comes from the system language, which is why Polish is set before the start.
    EXPECT_EQ(configuration.countryCode, "PL");
    EXPECT_FALSE(Simulation::DoNotSell());
}

TEST_F(MaxTest, ALoadedUnitReportsItsInfoAndIsReady) {
    initialize();
    // Set before the load, so that this amount turns up in the loaded ad's info below.
    Simulation::settings.revenueUsd[AdFormat::Interstitial] = 0.0015;
    std::vector<AdInfo> loaded;
    MaxSdkCallbacks::Interstitial::OnAdLoadedEvent += [&](std::string id, AdInfo info) {
        EXPECT_EQ(id, "inter-1");
        loaded.push_back(info);
    };
    MaxSdk::LoadInterstitial("inter-1");
    MaxSdk::LoadInterstitial("inter-1");  // already loading: ignored
    EXPECT_FALSE(MaxSdk::IsInterstitialReady("inter-1"));
    eng.RunFor(1.0);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].adUnitIdentifier, "inter-1");
    EXPECT_EQ(loaded[0].adFormat, "INTER");
    EXPECT_EQ(loaded[0].networkName, "AppLovin");
    EXPECT_DOUBLE_EQ(loaded[0].revenue, 0.0015);
    EXPECT_TRUE(MaxSdk::IsInterstitialReady("inter-1"));
    // Two calls but one request: the repeat made while the first was pending is not counted, and
    // it gave no second loaded callback either.
    EXPECT_EQ(Simulation::LoadRequests(AdFormat::Interstitial), 1);
}

TEST_F(MaxTest, LoadsFailWithTheRealErrorCodes) {
    struct Case {
        const char* name;
        // Runs after the SDK has started, so a row such as "offline" disturbs only the load and
        // not the start-up.
        std::function<void()> arrange;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"no fill", [] { Simulation::settings.fill[AdFormat::Rewarded] = false; }, ErrorCode::NoFill},
        {"offline", [] { Application::internetReachability = engine::NetworkReachability::NotReachable; }, ErrorCode::NoNetwork},
        {"steered", [] { Simulation::SetNextLoadError(AdFormat::Rewarded, "Steered", ErrorCode::NetworkTimeout); }, ErrorCode::NetworkTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        // Each row starts online, whatever the row before it did to the network.
        Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        initialize();
        events.clear();
        recordRewarded();
        c.arrange();
        MaxSdk::LoadRewardedAd("rewarded-1");
        eng.RunFor(1.0);
        // Comparing the whole list also proves that no loaded callback came along with the
        // failure.
        EXPECT_EQ(events, (std::vector<std::string>{"load failed " + ToString(c.code)}));
        EXPECT_FALSE(MaxSdk::IsRewardedAdReady("rewarded-1"));
    }
}

// Initialize is left out on purpose. The refusal still arrives through the load-failed callback,
// so callers need no separate path for it.
TEST_F(MaxTest, ALoadBeforeTheSdkStartedFails) {
    recordRewarded();
    MaxSdk::LoadRewardedAd("rewarded-1");
    eng.RunFor(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"load failed SdkNotInitialized"}));
}

TEST_F(MaxTest, AShownAdPausesTheAppAndGivesFocusBackBeforeHidden) {
    initialize();
    // Starts as true so that the test also fails if the hidden callback never comes.
    bool pausedWhenHidden = true;
    // Samples the pause flag inside the callback, which proves the order; checking after the run
    // would show only the end state.
    MaxSdkCallbacks::Interstitial::OnAdHiddenEvent += [&](std::string, AdInfo) { pausedWhenHidden = Application::isPaused; };
    MaxSdk::LoadInterstitial("inter-1");
    eng.RunFor(1.0);
    MaxSdk::ShowInterstitial("inter-1", "level_end");
    // The show call itself does not pause; the next frame puts the ad up and takes the focus.
    EXPECT_FALSE(Application::isPaused);
    eng.Step();
    EXPECT_TRUE(Application::isPaused);
    EXPECT_FALSE(Application::isFocused);
    EXPECT_TRUE(Simulation::IsShowingFullScreenAd());
    eng.RunFor(10.0);
    EXPECT_FALSE(pausedWhenHidden);
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(MaxSdk::IsInterstitialReady("inter-1")) << "a shown ad is used up";
}

// With no load beforehand, the show ends in a single failure callback and the app is never paused.
TEST_F(MaxTest, ShowingAUnitThatIsNotReadyRaisesDisplayFailed) {
    initialize();
    recordRewarded();
    MaxSdk::ShowRewardedAd("rewarded-1");
    eng.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"display failed FullscreenAdNotReady"}));
    EXPECT_FALSE(Application::isPaused);
}

// One row: a change to the fault switches, how the player acts, and the full callback sequence
// that must follow. Rows without a fault use an empty function.
struct FaultCase {
    const char* name;
    std::function<void(Faults&)> fault;
    PlayerBehaviour player;
    std::vector<std::string> expected;
};

TEST_F(MaxTest, RewardsAndTheKnownFaultsBehaveAsOnDevices) {
    const std::vector<FaultCase> cases = {
        {"watched", [](Faults&) {}, PlayerBehaviour::WatchToEnd, {"displayed", "paid", "reward", "hidden"}},
        {"closed early", [](Faults&) {}, PlayerBehaviour::CloseEarly, {"displayed", "paid", "hidden"}},
        {"left the app", [](Faults&) {}, PlayerBehaviour::LeaveApp, {"displayed", "paid", "hidden"}},
        {"reward after close", [](Faults& f) { f.rewardAfterClose = true; }, PlayerBehaviour::WatchToEnd, {"displayed", "paid", "hidden", "reward"}},
        {"no reward", [](Faults& f) { f.noReward = true; }, PlayerBehaviour::WatchToEnd, {"displayed", "paid", "hidden"}},
        {"double callback", [](Faults& f) { f.doubleCallback = true; }, PlayerBehaviour::WatchToEnd, {"displayed", "paid", "reward", "hidden", "reward", "hidden"}},
        {"lose close on leave", [](Faults& f) { f.loseCloseOnLeave = true; }, PlayerBehaviour::LeaveApp, {"displayed", "paid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        initialize();
        MaxSdk::LoadRewardedAd("rewarded-1");
        eng.RunFor(1.0);
        events.clear();
        recordRewarded();
        // Faults and player are set between load and show, so the load runs undisturbed and its
        // callback is not in the compared list.
        c.fault(Simulation::settings.faults);
        Simulation::settings.player = c.player;
        MaxSdk::ShowRewardedAd("rewarded-1");
        eng.RunFor(30.0);
        EXPECT_EQ(events, c.expected);
        // Checked for every row, so even "lose close on leave", where no hidden callback arrives,
        // must hand focus back to the app.
        EXPECT_TRUE(Application::isFocused);
        EXPECT_FALSE(Application::isPaused);
    }
}

// The desktop window's player: the ad stays until the close button; a full watch pays.
TEST_F(MaxTest, APersonClosesTheRewardedAdAndIsPaidOnlyAfterTheWatchTime) {
    struct Case {
        double closeAfter;
        std::vector<std::string> expected;
    };
    // The watch time is 15 seconds: closing after 3 gives no reward, while closing after 40 gives
    // it just before hidden.
    for (const Case& c : {Case{3.0, {"displayed", "paid", "hidden"}}, Case{40.0, {"displayed", "paid", "reward", "hidden"}}}) {
        SCOPED_TRACE(c.closeAfter);
        NewCase();
        initialize();
        Simulation::settings.watchSeconds[AdFormat::Rewarded] = 15.0;
        MaxSdk::LoadRewardedAd("rewarded-1");
        eng.RunFor(1.0);
        recordRewarded();
        Simulation::settings.player = PlayerBehaviour::Person;
        MaxSdk::ShowRewardedAd("rewarded-1");
        // This frame puts the ad on screen, so closeAfter is counted from the time it is showing.
        // The 0.05 tolerance below is about three frames.
        eng.Step();
        eng.RunFor(c.closeAfter);
        const auto showing = Simulation::Showing();
        // After 40 seconds the ad is still up, because with this player it waits to be closed. It
        // must be an ASSERT, as the value is dereferenced next.
        ASSERT_TRUE(showing);
        EXPECT_TRUE(showing->rewarded);
        EXPECT_EQ(showing->adUnitId, "rewarded-1");
        EXPECT_NEAR(showing->secondsShown, c.closeAfter, 0.05);
        EXPECT_TRUE(Simulation::CloseShowingAd());
        eng.Step();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(Simulation::Showing());
        // With nothing on screen a second close reports false.
        EXPECT_FALSE(Simulation::CloseShowingAd());
        EXPECT_FALSE(Application::isPaused);
    }
}

TEST_F(MaxTest, LoadsAreRefusedAfterABackgroundTripWithTheFault) {
    initialize();
    Simulation::settings.faults.refuseAfterBackground = true;
    // Only one load is refused after the return: the first request below fails and the second,
    // made once that failure is in, succeeds.
    Simulation::settings.refuseLoadsAfterForeground = 1;
    int failures = 0, loads = 0;
    MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent += [&](std::string, ErrorInfo) { ++failures; };
    MaxSdkCallbacks::Interstitial::OnAdLoadedEvent += [&](std::string, AdInfo) { ++loads; };
    Application::SetPause(true);
    Application::SetPause(false);
    MaxSdk::LoadInterstitial("inter-1");
    eng.RunFor(1.0);
    MaxSdk::LoadInterstitial("inter-1");
    eng.RunFor(1.0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(loads, 1);
}

TEST_F(MaxTest, ASteeredDisplayFailureUsesUpTheUnit) {
    initialize();
    MaxSdk::LoadRewardedAd("rewarded-1");
    eng.RunFor(1.0);
    recordRewarded();
    // Unlike a show without a load, the unit is ready here, so the code is AdDisplayFailed and the
    // loaded ad is lost. A new load is needed before another show.
    Simulation::SetNextShowFails(AdFormat::Rewarded);
    MaxSdk::ShowRewardedAd("rewarded-1");
    eng.RunFor(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"display failed AdDisplayFailed"}));
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("rewarded-1"));
}

TEST_F(MaxTest, BannersLoadHiddenAndArePaidWhenShown) {
    initialize();
    std::vector<std::string> seen;
    MaxSdkCallbacks::Banner::OnAdLoadedEvent += [&](std::string id, AdInfo) { seen.push_back("loaded " + id); };
    MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent += [&](std::string id, AdInfo info) {
        seen.push_back("paid " + id);
        EXPECT_EQ(info.adFormat, "BANNER");
    };
    MaxSdkCallbacks::MRec::OnAdLoadedEvent += [&](std::string id, AdInfo) { seen.push_back("mrec loaded " + id); };
    MaxSdk::CreateBanner("banner-1", AdViewPosition::TopCenter, true);
    MaxSdk::SetBannerBackgroundColor("banner-1", engine::Color{0, 0, 0, 0});
    MaxSdk::CreateMRec("mrec-1", AdViewPosition::BottomLeft);
    eng.RunFor(1.0);
    // Creating an ad view loads it without a separate load call. No "paid" entry yet, since
    // revenue is reported only once the banner is visible.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded banner-1", "mrec loaded mrec-1"}));
    EXPECT_FALSE(Simulation::BannerVisible("banner-1"));
    MaxSdk::ShowBanner("banner-1");
    eng.Step();
    EXPECT_TRUE(Simulation::BannerVisible("banner-1"));
    EXPECT_EQ(seen.back(), "paid banner-1");
    const auto views = Simulation::VisibleAdViews();  // the hidden medium rectangle is not drawn
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].adUnitId, "banner-1");
    EXPECT_EQ(views[0].position, AdViewPosition::TopCenter);
    EXPECT_TRUE(views[0].adaptive);
    MaxSdk::HideBanner("banner-1");
    // Hiding takes effect at once, with no frame in between.
    EXPECT_FALSE(Simulation::BannerVisible("banner-1"));
    MaxSdk::DestroyBanner("banner-1");
    MaxSdk::ShowBanner("banner-1");  // gone: logs and does nothing
    eng.RunFor(40.0);
    EXPECT_FALSE(Simulation::BannerVisible("banner-1"));
}

TEST_F(MaxTest, AnAutoRefreshingVisibleBannerIsPaidAtEachNewAd) {
    initialize();
    Simulation::settings.bannerRefreshSeconds = 30.0;
    int paid = 0;
    MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent += [&](std::string, AdInfo) { ++paid; };
    MaxSdk::CreateBanner("banner-1", AdViewPosition::TopCenter);
    MaxSdk::ShowBanner("banner-1");
    eng.RunFor(1.0);
    EXPECT_EQ(paid, 1);
    // Brings the total to 32 seconds, past one 30-second refresh, hence the second payment.
    eng.RunFor(31.0);
    EXPECT_EQ(paid, 2);
    MaxSdk::StopBannerAutoRefresh("banner-1");
    // Another 65 seconds would cover two more refreshes, so an unchanged count shows that the stop
    // worked.
    eng.RunFor(65.0);
    EXPECT_EQ(paid, 2);
}

TEST_F(MaxTest, ResetDropsEveryHandlerAndPendingCallback) {
    initialize();
    int calls = 0;
    MaxSdkCallbacks::Interstitial::OnAdLoadedEvent += [&](std::string, AdInfo) { ++calls; };
    MaxSdk::LoadInterstitial("inter-1");
    // Called while the load is still pending. The zero count alone could come from either the
    // dropped callback or the dropped handler, so the handler list is checked separately.
    Simulation::Reset();
    eng.RunFor(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.empty());
}

TEST_F(MaxTest, ABadDefaultsFileIsRefusedNamingTheField) {
    sdktest::TempDir dir;
    // Valid JSON with text where a number belongs, so the refusal comes from the field check and
    // not from the parser.
    auto file = sdktest::WriteFile(dir.path() / "ads.json", R"({"admob": {}, "max": {"revenueUsd": {"rewarded": "a lot"}}})");
    std::string error = Simulation::LoadDefaults(file);
    EXPECT_NE(error.find(file.string() + ": max.revenueUsd.rewarded"), std::string::npos) << error;
    EXPECT_EQ(Simulation::LoadDefaults(std::filesystem::path(MUDROAD_SOURCE_DIR) / "sim/ads.json"), "");
    // LoadDefaults returns an empty string on success. This amount must match the one in
    // sim/ads.json, so change the two together.
    EXPECT_DOUBLE_EQ(Simulation::Defaults().revenueUsd.at(AdFormat::Rewarded), 0.0021);
}

TEST_F(MaxTest, TheMediationDebuggerOpens) {
    MaxSdk::ShowMediationDebugger();
    EXPECT_TRUE(Simulation::MediationDebuggerShown());
}

}  // namespace
