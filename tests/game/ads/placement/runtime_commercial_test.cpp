// The runtime commercial: the cycle in play, its hold while paused, its refusals, and the remote step.
#include <optional>
#include <vector>

#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// Follows the timer that brings a commercial during play, and after it the step that copies remote
// values into the wrapper and both ad managers. The timer counts unpaused play; when it is due it
// either starts the countdown, which leads to the break and the ad, or is refused and starts over.
// The close of an interstitial also restarts it, so the interval runs from one ad's close to the
// next countdown. Remote values take effect when the update is raised or RemoteConfig is called,
// not when they are set.
class RuntimeCommercial : public PlacementFixture {
protected:
    void SetUp() override {
        PlacementFixture::SetUp();
        // The first two build indices refuse the commercial, so the tests begin in a later scene.
        EnterScene(3);
        FlagOn("ShowInterstitial_MAX");
        SetRemote("AdAfterSeconds", "20");
        // Setting the value alone changes nothing in the wrapper; the update makes it read the 20
        // s, and the assertion stops a test that would otherwise run on another interval.
        RaiseRemoteUpdated();
        ASSERT_EQ(wrapper->adAfterSeconds, 20.0f);
    }
    bool CountdownUp() const { return Active(wrapper->loadingCountPanel); }
};

TEST_F(RuntimeCommercial, CountdownComesAfterTheIntervalOfUnpausedPlayAndHoldsWhilePaused) {
    wrapper->StartRuntimeCommercial();
    eng.RunFor(10);
    engine::Time::timeScale = 0;
    eng.RunFor(30);
    EXPECT_FALSE(CountdownUp());
    engine::Time::timeScale = 1;
    // 10 s before the pause and 9.9 s after it make 19.9 s of play; the next 0.2 s cross the 20 s
    // mark. The 30 s of pause would have crossed it long before if they counted.
    eng.RunFor(9.9);
    EXPECT_FALSE(CountdownUp());
    eng.RunFor(0.2);
    EXPECT_TRUE(CountdownUp());
    EXPECT_EQ(wrapper->loadingCountText->text, "3");
}

TEST_F(RuntimeCommercial, CycleRunsCountdownBreakAndAdThenWaitsTheIntervalFromTheAdsClose) {
    std::vector<double> closes;
    // The subscription lasts as long as this local object, so it must stay in scope for the whole
    // cycle.
    NotificationSubscription closed(AdsController::OnInterstitialClosedAction, [&] { closes.push_back(Now()); });
    const double start = Now();
    wrapper->StartRuntimeCommercial();

    auto countdown = StepUntil([&] { return CountdownUp(); }, 25);
    ASSERT_TRUE(countdown);
    EXPECT_NEAR(*countdown - start, 20.0, 2 * kFrame);
    auto breakStart = StepUntil([&] { return Active(wrapper->commercialBreakPanel); }, 5);
    ASSERT_TRUE(breakStart);
    EXPECT_NEAR(*breakStart - *countdown, 3.0, 2 * kFrame);
    // Waits for exactly one show, so an ad opened earlier by the timer itself would already be
    // present here and spoil the offset below.
    auto ad = StepUntil([] { return MaxInterstitialShows() == 1; }, 3);
    ASSERT_TRUE(ad);
    EXPECT_NEAR(*ad - *breakStart, 1.875, 2 * kFrame);
    auto breakEnd = StepUntil([&] { return !Active(wrapper->commercialBreakPanel); }, 3);
    ASSERT_TRUE(breakEnd);
    EXPECT_NEAR(*breakEnd - *breakStart, 2.5, 2 * kFrame);

    // The watched ad closes after the break; the timer restarts from that close.
    auto nextCountdown = StepUntil([&] { return CountdownUp(); }, 40);
    ASSERT_TRUE(nextCountdown);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_GT(closes[0], *breakEnd);
    // Measured from the close and not from the break or the previous countdown; one frame more is
    // allowed because the restart itself comes from a callback.
    EXPECT_NEAR(*nextCountdown - closes[0], 20.0, 3 * kFrame);
}

TEST_F(RuntimeCommercial, ARefusedCommercialShowsNothingAndRestartsTheTimer) {
    // Turned off after the set-up's update and without a new one: the flag is asked for when the
    // turn comes, not when the timer starts.
    SetRemote("ShowInterstitial_MAX", "false");
    wrapper->StartRuntimeCommercial();
    eng.RunFor(25);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_TRUE(wrapper->runtimeInterstitial.running());
    FlagOn("ShowInterstitial_MAX");
    // The refused turn came at 20 s and restarted the timer: the next one is due at 40 s.
    eng.RunFor(14.9);
    EXPECT_FALSE(CountdownUp());
    eng.RunFor(0.2);
    EXPECT_TRUE(CountdownUp());
}

TEST_F(RuntimeCommercial, StopLeavesNoTimerButACountdownOnScreenGoesOn) {
    wrapper->StartRuntimeCommercial();
    eng.RunFor(10);
    wrapper->StopRuntimeCommercial();
    // Three full intervals without a countdown show that the stop ended the timer and did not just
    // put off one turn.
    eng.RunFor(60);
    EXPECT_FALSE(CountdownUp());

    wrapper->StartRuntimeCommercial();
    // The countdown begins at 20 s and lasts 3 s, so at 21 s it is in the middle;
    // StopRuntimeCommercial touches the timer and leaves the screen alone.
    eng.RunFor(21);
    ASSERT_TRUE(CountdownUp());
    wrapper->StopRuntimeCommercial();
    auto breakStart = StepUntil([&] { return Active(wrapper->commercialBreakPanel); }, 5);
    EXPECT_TRUE(breakStart);
}

TEST_F(RuntimeCommercial, IsRefusedInTheFirstTwoScenesOfTheBuild) {
    for (int buildIndex : {0, 1}) {
        SCOPED_TRACE(buildIndex);
        // Each pass starts a real timer in an allowed scene first, so that the call in the refused
        // scene has something to stop.
        EnterScene(3);
        wrapper->StartRuntimeCommercial();
        ASSERT_TRUE(wrapper->runtimeInterstitial.running());
        EnterScene(buildIndex);
        // The old timer is stopped, and none starts.
        wrapper->StartRuntimeCommercial();
        EXPECT_FALSE(wrapper->runtimeInterstitial.running());
        // More than two intervals of 20 s, so a timer left over from the allowed scene would have
        // come due.
        eng.RunFor(45);
        EXPECT_FALSE(CountdownUp());
    }
}

TEST_F(RuntimeCommercial, AClosingInterstitialRestartsTheTimerOutsideTheFirstTwoScenes) {
    // No StartRuntimeCommercial comes before this: the close event alone is enough to start a
    // timer.
    AdsController::OnInterstitialClosedAction.Invoke();
    EXPECT_TRUE(wrapper->runtimeInterstitial.running());
    EnterScene(1);
    // In a refused scene the same event stops the running timer and puts no new one in its place.
    AdsController::OnInterstitialClosedAction.Invoke();
    EXPECT_FALSE(wrapper->runtimeInterstitial.running());
}

// Uses the plain fixture, without the scene, flag and interval that the timer tests set up.
class RemoteStep : public PlacementFixture {};

TEST_F(RemoteStep, CopiesTheCoolDownIntervalAndAppOpenSwitchesOnEveryUpdate) {
    SetRemote("InterstitialCoolDown", "45");
    SetRemote("AdAfterSeconds", "90");
    // For each manager just one of the start and resume switches is turned on, so a value copied
    // to the wrong switch or manager shows up below.
    for (const char* key : {"CheckInternet", "ShowAppOpenAtStart_Max", "ShowAppOpenAtResume_ADMOB",
                            "ShowInterstitialInsteadofAppOpen_MAX"})
        FlagOn(key);
    RaiseRemoteUpdated();
    EXPECT_EQ(wrapper->interstitialCooldown, 45.0f);
    EXPECT_EQ(maxManager->CoolDownTime, 45.0f);
    EXPECT_EQ(admobManager->CoolDownTime, 45.0f);
    EXPECT_EQ(wrapper->adAfterSeconds, 90.0f);
    EXPECT_TRUE(wrapper->isCheckingInternet);
    EXPECT_TRUE(maxManager->ShowAppOpenAtStartup);
    EXPECT_FALSE(maxManager->ShowAppOpenAtResume);
    EXPECT_TRUE(maxManager->ShowInterstitialInsteadOfAppOpen);
    EXPECT_FALSE(admobManager->ShowAppOpenAtStartup);
    EXPECT_TRUE(admobManager->ShowAppOpenAtResume);

    // A second update with other values replaces them all.
    SetRemote("InterstitialCoolDown", "12");
    SetRemote("ShowAppOpenAtStart_Max", "false");
    RaiseRemoteUpdated();
    EXPECT_EQ(maxManager->CoolDownTime, 12.0f);
    EXPECT_FALSE(maxManager->ShowAppOpenAtStartup);
}

TEST_F(RemoteStep, NumbersThatAreNotWholeFallBackToThirtyAndSixty) {
    // The two numbers fall back on their own: "abc" with "20" gives 30 and 20, while "10" with "x"
    // gives 10 and 60. A fraction is not cut to 45 but counts as unreadable.
    const struct {
        const char* coolDown;
        const char* interval;
        float expectedCoolDown, expectedInterval;
    } cases[] = {{"45.5", "45.5", 30, 60}, {"", "", 30, 60}, {"abc", "20", 30, 20}, {"10", "x", 10, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coolDown);
        SetRemote("InterstitialCoolDown", c.coolDown);
        SetRemote("AdAfterSeconds", c.interval);
        RaiseRemoteUpdated();
        EXPECT_EQ(maxManager->CoolDownTime, c.expectedCoolDown);
        EXPECT_EQ(wrapper->adAfterSeconds, c.expectedInterval);
    }
}

TEST_F(RemoteStep, WithoutTheHandlerEveryFlagIsOffAndTheNumbersFallBack) {
    // Set to true beforehand, so that false afterwards proves the step wrote the switch and did
    // not leave it untouched.
    maxManager->ShowAppOpenAtResume = true;
    engine::Destroy(remote->gameObject());
    // Called directly, since the handler that supplies the values has just been destroyed.
    wrapper->RemoteConfig();
    EXPECT_EQ(maxManager->CoolDownTime, 30.0f);
    EXPECT_EQ(wrapper->adAfterSeconds, 60.0f);
    EXPECT_FALSE(maxManager->ShowAppOpenAtResume);
    EXPECT_FALSE(wrapper->isCheckingInternet);
}

TEST_F(RemoteStep, WithoutTheAdControllerOnlyTheWrappersOwnValuesChange) {
    SetRemote("AdAfterSeconds", "33");
    engine::Destroy(controller->gameObject());
    // With the controller gone the step must still get through and write the wrapper's own
    // interval; the values meant for the managers have nowhere to go.
    wrapper->RemoteConfig();
    EXPECT_EQ(wrapper->adAfterSeconds, 33.0f);
}

}  // namespace
}  // namespace placement_test
