// Simulated Google Mobile Ads full-screen formats: loading, showing, rewards and the known faults.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/mobile_ads.h"
#include "sdk/gma/simulation.h"
#include "tests/sdk/ads_test_support.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace sdk::gma;
using engine::Application;

// Fixture for the full-screen tests. Time passes only when a test steps the engine, so a test can
// look at the state between a call and the callback it causes.
class GmaFullScreen : public testsupport::EngineTest {
protected:
    GmaFullScreen() { Prepare(); }
    void Prepare() {
        engine::Debug::SetEchoToStderr(false);
        Application::persistentDataPath = dir.path();
        // The defaults file is read now, so a test's settings are not replaced by it at the first load.
        Simulation::EnsureDefaultsLoaded();
    }
    // A table case of its own: a fresh run over the same data folder.
    void NewCase() {
        RestartEngine();
        Prepare();
    }

    // Trips to the background are watched from the SDK's start on, as in the game.
    void StartSdk() {
        // The status is not needed here, but the answer arrives in a later frame, hence the second
        // of running before the check. A failed ASSERT leaves this helper only; the calling test
        // carries on.
        MobileAds::Initialize([](std::shared_ptr<InitializationStatus>) {});
        eng.RunFor(1.0);
        ASSERT_TRUE(MobileAds::IsInitialized());
    }

    // Loads one ad of the given type and returns it, or null if the load failed, since the error
    // is dropped. It advances the engine by the set latency plus 0.1 seconds, so tests that count
    // time must start counting after it.
    template <class Ad>
    std::shared_ptr<Ad> loadNow(const std::string& unit = "unit-1") {
        std::shared_ptr<Ad> loaded;
        // The callback writes to a local by reference, which works because the frames that deliver
        // it run before this function returns.
        Ad::Load(unit, AdRequest{}, [&](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) { loaded = ad; });
        eng.RunFor(Simulation::settings.loadLatencySeconds + 0.1);
        return loaded;
    }

    sdktest::TempDir dir;
};

// What a rewarded presentation raised, in order.
struct Journal {
    // Names in the order they were raised, so that tests can compare whole sequences and not just
    // totals.
    std::vector<std::string> events;
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
};

// Records the five events of a full-screen ad. A reward is not among them: it arrives through the
// callback given to Show, so tests that need it push "reward" themselves. The handlers hold the
// journal and not the ad, so they do not keep the ad alive.
void Watch(FullScreenAd& ad, std::shared_ptr<Journal> journal) {
    ad.OnAdFullScreenContentOpened += [journal] { journal->events.push_back("opened"); };
    ad.OnAdImpressionRecorded += [journal] { journal->events.push_back("impression"); };
    ad.OnAdPaid += [journal](AdValue) { journal->events.push_back("paid"); };
    ad.OnAdFullScreenContentClosed += [journal] { journal->events.push_back("closed"); };
    ad.OnAdFullScreenContentFailed += [journal](AdError) { journal->events.push_back("failed"); };
}

TEST_F(GmaFullScreen, ALoadAnswersOnlyAfterItsLatency) {
    Simulation::settings.loadLatencySeconds = 0.5;
    int calls = 0;
    std::shared_ptr<InterstitialAd> loaded;
    InterstitialAd::Load("unit-1", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
        ++calls;
        loaded = ad;
        EXPECT_FALSE(error.has_value());
    });
    EXPECT_EQ(calls, 0);
    // With a latency of 0.5 seconds, 0.4 is still too early; the 0.2 that follows brings the total
    // to 0.6 and the answer is there, once.
    eng.RunFor(0.4);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->CanShowAd());
    EXPECT_EQ(loaded->GetAdUnitID(), "unit-1");
}

// Even a latency of zero puts the answer off to the next frame. Game code may therefore finish its
// own bookkeeping after Load before the callback runs.
TEST_F(GmaFullScreen, NoCallbackRunsInsideTheCallThatCausedItEvenWithoutLatency) {
    Simulation::settings.loadLatencySeconds = 0.0;
    int calls = 0;
    RewardedAd::Load("unit-1", AdRequest{}, [&](auto, auto) { ++calls; });
    EXPECT_EQ(calls, 0);
    eng.Step();
    EXPECT_EQ(calls, 1);
}

// One way for a load to fail. The arrange function sets up the fault, and code and text are what
// the error has to carry.
struct LoadFailureCase {
    const char* name;
    std::function<void()> arrange;
    std::string unit;
    int code;
    std::string text;
};

TEST_F(GmaFullScreen, LoadsFailAsTheServiceDoes) {
    // In the steered row the code 1 and the message go in through SetNextLoadError and must come
    // out unchanged. The last row needs no setup, as the empty unit id is itself the fault.
    const std::vector<LoadFailureCase> cases = {
        {"no fill", [] { Simulation::settings.fill[AdFormat::Interstitial] = false; }, "unit-1", ErrorCode::NoFill, "No fill."},
        {"offline", [] { Application::internetReachability = engine::NetworkReachability::NotReachable; }, "unit-1", ErrorCode::NetworkError, "offline"},
        {"steered error", [] { Simulation::SetNextLoadError(AdFormat::Interstitial, "Too many requests", 1); }, "unit-1", 1, "Too many requests"},
        {"empty unit id", [] {}, "", ErrorCode::InvalidRequest, "ad unit id is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        // The offline row switches the network off, so it is switched on again before each
        // arrange; otherwise a later row could fail for the wrong reason.
        Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        c.arrange();
        std::optional<LoadAdError> failure;
        bool adSet = false;
        InterstitialAd::Load(c.unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
            adSet = ad != nullptr;
            failure = error;
        });
        eng.RunFor(1.0);
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(adSet);
        EXPECT_EQ(failure->GetCode(), c.code);
        EXPECT_NE(failure->ToString().find(c.text), std::string::npos) << failure->ToString();
        // Besides its own message, the error's text has to include the response info, which must
        // not be empty even though no ad came.
        EXPECT_NE(failure->ToString().find("Response Info"), std::string::npos);
        EXPECT_FALSE(failure->GetResponseInfo().ToString().empty());
    }
}

// Two loads of one format are pending together and one steered error is set. Exactly one load
// takes it and the other gets its ad, so the steering does not stick to the format.
TEST_F(GmaFullScreen, ASteeredErrorIsUsedUpByOneLoad) {
    Simulation::SetNextLoadError(AdFormat::Rewarded, "Steered");
    int errors = 0, ads = 0;
    // Adds the comparison results as 0 or 1, so each callback counts as an ad, an error, or both
    // if it wrongly brought both.
    auto count = [&](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) { ads += ad != nullptr; errors += error.has_value(); };
    RewardedAd::Load("unit-1", AdRequest{}, count);
    RewardedAd::Load("unit-1", AdRequest{}, count);
    eng.RunFor(1.0);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ads, 1);
}

TEST_F(GmaFullScreen, AShownAdTakesFocusAndPausesTheAppUntilItCloses) {
    auto ad = loadNow<InterstitialAd>();
    ASSERT_TRUE(ad);
    // Both flags start with the opposite of what is expected, so they pass only if the close
    // handler really ran and saw the right state.
    bool pausedWhenClosed = true, focusedWhenClosed = false;
    int closed = 0;
    ad->OnAdFullScreenContentClosed += [&] {
        ++closed;
        // The state is taken inside the handler: a game that resumes its own work on close relies
        // on the app already running and focused at that point.
        pausedWhenClosed = Application::isPaused;
        focusedWhenClosed = Application::isFocused;
    };
    ad->Show();
    EXPECT_TRUE(Application::isFocused) << "nothing happens inside Show";
    eng.Step();
    EXPECT_FALSE(Application::isFocused);
    EXPECT_TRUE(Application::isPaused);
    // Opening the ad uses it up, so it can no longer be shown even while it is still on screen.
    EXPECT_FALSE(ad->CanShowAd());
    // Stops half a second before the watch time ends, when the app must still be paused. The full
    // second after it crosses that end by about half a second.
    eng.RunFor(Simulation::settings.watchSeconds[AdFormat::Interstitial] - 0.5);
    EXPECT_TRUE(Application::isPaused);
    EXPECT_EQ(closed, 0);
    eng.RunFor(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(pausedWhenClosed);
    EXPECT_TRUE(focusedWhenClosed);
    EXPECT_FALSE(Simulation::IsShowingFullScreenAd());
}

TEST_F(GmaFullScreen, AnImpressionIsRecordedAndPaidWithTheSimulatedValue) {
    // Set before the load, so the value is in place whichever step of the ad's life reads it. One
    // showing must yield one payment and one impression.
    Simulation::settings.paid[AdFormat::Interstitial] = AdValue{AdValue::PrecisionType::Precise, 1500, "USD"};
    auto ad = loadNow<InterstitialAd>();
    std::vector<AdValue> paid;
    int impressions = 0;
    ad->OnAdPaid += [&](AdValue v) { paid.push_back(v); };
    ad->OnAdImpressionRecorded += [&] { ++impressions; };
    ad->Show();
    eng.RunFor(10.0);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].value, 1500);
    EXPECT_EQ(ToString(paid[0].precision), "Precise");
    EXPECT_EQ(impressions, 1);
}

// A way for the simulated player to behave and the number of rewards it should earn.
struct PlayerCase {
    PlayerBehaviour player;
    int rewards;
};

TEST_F(GmaFullScreen, ARewardIsGivenOnlyWhenTheAdIsWatchedToTheEnd) {
    // Closing early and leaving the app both end without a reward, yet each must still raise
    // exactly one close event and give back focus, so the game can go on.
    for (auto [player, rewards] : {PlayerCase{PlayerBehaviour::WatchToEnd, 1}, PlayerCase{PlayerBehaviour::CloseEarly, 0}, PlayerCase{PlayerBehaviour::LeaveApp, 0}}) {
        SCOPED_TRACE(int(player));
        NewCase();
        Simulation::settings.player = player;
        auto ad = loadNow<RewardedAd>();
        ASSERT_TRUE(ad);
        auto journal = std::make_shared<Journal>();
        Watch(*ad, journal);
        ad->Show([journal](Reward r) {
            journal->events.push_back("reward");
            EXPECT_EQ(r.amount, Simulation::settings.reward.amount);
        });
        eng.RunFor(30.0);
        EXPECT_EQ(journal->count("reward"), rewards);
        EXPECT_EQ(journal->count("closed"), 1);
        // The order is checked only where a reward was expected; in the other rows there is none
        // to compare.
        if (rewards) {
            auto reward = std::find(journal->events.begin(), journal->events.end(), "reward");
            auto closed = std::find(journal->events.begin(), journal->events.end(), "closed");
            EXPECT_LT(reward, closed) << "the reward comes before the close";
        }
        EXPECT_TRUE(Application::isFocused);
        EXPECT_FALSE(Application::isPaused);
    }
}

// The same rule for the rewarded interstitial, checked with a player who closes early: 20 seconds
// pass and nothing is paid.
TEST_F(GmaFullScreen, RewardedInterstitialsPayOnlyAfterAFullWatchToo) {
    Simulation::settings.player = PlayerBehaviour::CloseEarly;
    auto ad = loadNow<RewardedInterstitialAd>();
    int rewards = 0;
    ad->Show([&](Reward) { ++rewards; });
    eng.RunFor(20.0);
    EXPECT_EQ(rewards, 0);
}

// The desktop window's player: the ad stays up past its watch time until the close button, and a
// rewarded ad pays only when closed after a full watch; the window reads the countdown meanwhile.
TEST_F(GmaFullScreen, APersonClosesTheAdAndIsPaidOnlyAfterTheWatchTime) {
    struct Case {
        double closeAfter;  // seconds after the ad opened
        int rewards;
    };
    // With a watch time of 10 seconds, closing after 2 pays nothing and closing after 20 pays
    // once. The second row also shows that the ad stays up past its watch time when a person is
    // the player.
    for (const Case& c : {Case{2.0, 0}, Case{20.0, 1}}) {
        SCOPED_TRACE(c.closeAfter);
        NewCase();
        Simulation::settings.player = PlayerBehaviour::Person;
        Simulation::settings.watchSeconds[AdFormat::Rewarded] = 10.0;
        auto ad = loadNow<RewardedAd>("rewarded-unit");
        ASSERT_TRUE(ad);
        auto journal = std::make_shared<Journal>();
        Watch(*ad, journal);
        // With no ad on screen there is nothing to close, and the call says so by returning false.
        EXPECT_FALSE(Simulation::CloseShowingAd()) << "nothing shows yet";
        ad->Show([journal](Reward) { journal->events.push_back("reward"); });
        // Show takes effect in the next frame. This step opens the ad, so the time that follows is
        // counted from its opening.
        eng.Step();
        eng.RunFor(c.closeAfter);
        auto showing = Simulation::Showing();
        ASSERT_TRUE(showing) << "the ad waits for the person";
        EXPECT_EQ(showing->format, AdFormat::Rewarded);
        EXPECT_EQ(showing->adUnitId, "rewarded-unit");
        EXPECT_TRUE(showing->opened);
        EXPECT_TRUE(showing->rewarded);
        // Time is added up frame by frame, so the seconds shown are compared with a small
        // tolerance and not exactly.
        EXPECT_NEAR(showing->secondsShown, c.closeAfter, 0.05);
        EXPECT_DOUBLE_EQ(showing->watchSeconds, 10.0);
        EXPECT_TRUE(Simulation::CloseShowingAd());
        // The close is accepted at once, but the test looks at its events only after another
        // frame.
        eng.Step();
        EXPECT_FALSE(Simulation::Showing());
        EXPECT_EQ(journal->count("reward"), c.rewards);
        EXPECT_EQ(journal->count("closed"), 1);
        EXPECT_TRUE(Application::isFocused);
        EXPECT_FALSE(Application::isPaused);
    }
}

// A fault to switch on, how the player behaves, and the events expected after the first three.
struct FaultCase {
    const char* name;
    std::function<void(Faults&)> fault;
    PlayerBehaviour player;
    std::vector<std::string> expected;  // events after "paid"
};

TEST_F(GmaFullScreen, EachKnownFaultChangesTheCallbacksAsOnDevices) {
    const std::vector<FaultCase> cases = {
        {"none", [](Faults&) {}, PlayerBehaviour::WatchToEnd, {"reward", "closed"}},
        {"reward after close", [](Faults& f) { f.rewardAfterClose = true; }, PlayerBehaviour::WatchToEnd, {"closed", "reward"}},
        {"no reward", [](Faults& f) { f.noReward = true; }, PlayerBehaviour::WatchToEnd, {"closed"}},
        {"double callback", [](Faults& f) { f.doubleCallback = true; }, PlayerBehaviour::WatchToEnd, {"reward", "closed", "reward", "closed"}},
        {"lose close on leave", [](Faults& f) { f.loseCloseOnLeave = true; }, PlayerBehaviour::LeaveApp, {}},
        {"leave without the fault", [](Faults&) {}, PlayerBehaviour::LeaveApp, {"closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        auto ad = loadNow<RewardedAd>();
        ASSERT_TRUE(ad);
        // The fault is switched on after the ad has loaded, so it acts on the showing alone; the
        // double callback fault would otherwise deliver the load twice as well.
        c.fault(Simulation::settings.faults);
        Simulation::settings.player = c.player;
        auto journal = std::make_shared<Journal>();
        Watch(*ad, journal);
        ad->Show([journal](Reward) { journal->events.push_back("reward"); });
        eng.RunFor(30.0);
        // Skips "opened", "impression" and "paid", which come first in every row. The check on
        // index 2 confirms that the cut falls right behind "paid".
        std::vector<std::string> after(journal->events.begin() + 3, journal->events.end());
        EXPECT_EQ(journal->events[2], "paid");
        EXPECT_EQ(after, c.expected);
        EXPECT_TRUE(Application::isFocused) << "the app gets its focus back even when the close event is lost";
        EXPECT_FALSE(Application::isPaused);
    }
}

TEST_F(GmaFullScreen, TheDoubleCallbackFaultDeliversALoadTwice) {
    Simulation::settings.faults.doubleCallback = true;
    int calls = 0;
    // Counts only calls that bring an ad, so 2 means that the same successful load was delivered
    // twice.
    InterstitialAd::Load("unit-1", AdRequest{}, [&](auto ad, auto) { calls += ad != nullptr; });
    eng.RunFor(1.0);
    EXPECT_EQ(calls, 2);
}

// With a refusal count of 2, the load made while away fails, the two after the return fail as
// well, and the third succeeds. The refusal while away does not use up the count, which applies to
// loads after the return.
TEST_F(GmaFullScreen, LoadsAreRefusedAfterATripToTheBackgroundUntilTheAppIsBackAndSomeLoadsPassed) {
    StartSdk();
    Simulation::settings.faults.refuseAfterBackground = true;
    Simulation::settings.refuseLoadsAfterForeground = 2;
    auto loadOnce = [&] {
        bool ok = false;
        InterstitialAd::Load("unit-1", AdRequest{}, [&](auto ad, auto) { ok = ad != nullptr; });
        eng.RunFor(1.0);
        return ok;
    };
    EXPECT_TRUE(loadOnce());
    Application::SetPause(true);
    EXPECT_FALSE(loadOnce()) << "refused while away";
    Application::SetPause(false);
    EXPECT_FALSE(loadOnce());
    EXPECT_FALSE(loadOnce());
    EXPECT_TRUE(loadOnce());
}

// The same trip to the background with the fault left off: the first load afterwards succeeds.
TEST_F(GmaFullScreen, LoadsAreNotRefusedAfterBackgroundWithoutTheFault) {
    Application::SetPause(true);
    Application::SetPause(false);
    bool ok = false;
    InterstitialAd::Load("unit-1", AdRequest{}, [&](auto ad, auto) { ok = ad != nullptr; });
    eng.RunFor(1.0);
    EXPECT_TRUE(ok);
}

// An ad on screen also pauses the app, so the notifier must tell that pause from a real trip to
// the background. Game code that shows an ad on return would otherwise react to its own ads.
TEST_F(GmaFullScreen, TheAppStateNotificationReportsTripsToTheBackgroundButNotAdScreens) {
    std::vector<AppState> states;
    StartSdk();
    AppStateEventNotifier::AppStateChanged += [&](AppState s) { states.push_back(s); };
    auto ad = loadNow<InterstitialAd>();
    ad->Show();
    eng.RunFor(10.0);
    EXPECT_TRUE(states.empty()) << "an ad screen is not a trip to the background";
    Application::SetPause(true);
    EXPECT_TRUE(states.empty()) << "delivered in a later frame";
    // Each change gets a frame of its own, so Background has been delivered before the app comes
    // back.
    eng.Step();
    Application::SetPause(false);
    eng.Step();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

// Here the pause does count, because the player leaves the app from within the ad.
TEST_F(GmaFullScreen, LeavingTheAppMidAdIsATripToTheBackground) {
    Simulation::settings.player = PlayerBehaviour::LeaveApp;
    std::vector<AppState> states;
    StartSdk();
    AppStateEventNotifier::AppStateChanged += [&](AppState s) { states.push_back(s); };
    auto ad = loadNow<InterstitialAd>();
    ad->Show();
    // Half a second past the moment of leaving, the app must be in the background; the 20 seconds
    // after that cover the return and the end of the ad.
    eng.RunFor(Simulation::settings.leaveAfterSeconds + 0.5);
    EXPECT_TRUE(Simulation::InBackground());
    eng.RunFor(20.0);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    EXPECT_FALSE(Simulation::InBackground());
}

TEST_F(GmaFullScreen, AnAdShowsOnlyOnceAndNotOverAnother) {
    auto first = loadNow<InterstitialAd>("unit-1");
    auto second = loadNow<InterstitialAd>("unit-2");
    std::vector<int> codes;
    // Both handlers write to one list, so its order shows which refusal came first.
    second->OnAdFullScreenContentFailed += [&](AdError e) { codes.push_back(e.GetCode()); };
    first->OnAdFullScreenContentFailed += [&](AdError e) { codes.push_back(e.GetCode()); };
    first->Show();
    // Both ads are asked for before a frame runs, so the second is refused although the first has
    // not opened yet. Ten seconds later the first has closed, and showing it again fails as
    // already used.
    second->Show();
    eng.RunFor(10.0);
    first->Show();
    eng.Step();
    EXPECT_EQ(codes, (std::vector<int>{ErrorCode::AnotherAdShowing, ErrorCode::AdAlreadyUsed}));
}

// A failed showing raises "failed" and nothing else: no open, no payment and no close, so the game
// must not wait for a close event. The ad is used up all the same.
TEST_F(GmaFullScreen, ASteeredShowFailureLeavesTheAppRunning) {
    auto ad = loadNow<InterstitialAd>();
    Simulation::SetNextShowFails(AdFormat::Interstitial, "Ad expired");
    auto journal = std::make_shared<Journal>();
    Watch(*ad, journal);
    std::string message;
    ad->OnAdFullScreenContentFailed += [&](AdError e) { message = e.GetMessage(); };
    ad->Show();
    eng.RunFor(10.0);
    EXPECT_EQ(journal->events, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(message, "Ad expired");
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(ad->CanShowAd());
}

// One frame is enough for opened, impression and paid. Destroy then silences the reward and the
// close, but the screen itself still has to end, or the app would stay without focus.
TEST_F(GmaFullScreen, ADestroyedAdRaisesNothingButStillGivesTheFocusBack) {
    auto ad = loadNow<RewardedAd>();
    auto journal = std::make_shared<Journal>();
    Watch(*ad, journal);
    ad->Show([journal](Reward) { journal->events.push_back("reward"); });
    eng.Step();
    ad->Destroy();
    eng.RunFor(30.0);
    EXPECT_EQ(journal->events, (std::vector<std::string>{"opened", "impression", "paid"}));
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(Application::isFocused);
}

TEST_F(GmaFullScreen, AnAdTheGameDroppedIsNeverCalledBack) {
    auto journal = std::make_shared<Journal>();
    {
        // The local pointer is the only owner, as loadNow gives up its own on return and Watch
        // keeps none. When the scope ends, the ad is gone with its showing still pending.
        auto ad = loadNow<InterstitialAd>();
        Watch(*ad, journal);
        ad->Show();
    }  // the game lets go of its only pointer before the ad opens
    eng.RunFor(10.0);
    EXPECT_TRUE(journal->events.empty());
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(Simulation::IsShowingFullScreenAd());
}

// The reset falls between the call and its answer. Callbacks often hold references to things that
// do not outlive a run, so none may arrive later.
TEST_F(GmaFullScreen, ResetDropsCallbacksThatWereStillPending) {
    int calls = 0;
    InterstitialAd::Load("unit-1", AdRequest{}, [&](auto, auto) { ++calls; });
    Simulation::Reset();
    eng.RunFor(2.0);
    EXPECT_EQ(calls, 0);
}

// Success hands over a status with a map of adapters by class name; failure hands over a null
// pointer, so callers have to test it before use.
TEST_F(GmaFullScreen, InitializeReportsTheAdaptersLaterOrANullStatusOnFailure) {
    int calls = 0;
    std::shared_ptr<InitializationStatus> status;
    MobileAds::Initialize([&](std::shared_ptr<InitializationStatus> s) { ++calls; status = s; });
    EXPECT_EQ(calls, 0);
    eng.RunFor(1.0);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(status);
    EXPECT_TRUE(MobileAds::IsInitialized());
    EXPECT_FALSE(status->getAdapterStatusMap().empty());
    EXPECT_EQ(status->getAdapterStatusForClassName("com.google.android.gms.ads.MobileAds")->InitializationState, AdapterStatus::State::Ready);

    // The first half left the SDK initialised, so the failing case starts from a fresh run;
    // otherwise IsInitialized could still be true from before.
    NewCase();
    Simulation::settings.initializeFails = true;
    // Starts as false and turns true only if the callback runs with a null status, so a callback
    // that did not come would fail the test too.
    bool gotNull = false;
    MobileAds::Initialize([&](std::shared_ptr<InitializationStatus> s) { gotNull = s == nullptr; });
    eng.RunFor(1.0);
    EXPECT_TRUE(gotNull);
    EXPECT_FALSE(MobileAds::IsInitialized());
}

}  // namespace
