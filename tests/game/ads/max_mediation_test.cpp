// The MAX manager: low memory, banners, rewarded outcomes with the SDK's faults, pause and focus.
#include "ad_test_support.h"

namespace ad_test {
namespace {

using sdk::max::AdFormat;
using MaxSim = sdk::max::Simulation;

// Each test builds the stack with BuildAndStart, whose optional callback sets manager fields
// before start-up, and then drives the manager directly or through the controller. Results are
// read from the simulation's counters, the log and the manager's own fields. Fill is set before
// the build so the first load meets it; faults are set after it, so they touch only the show under
// test.
class MaxMediationTest : public AdStack {};

TEST_F(MaxMediationTest, StartsTheSdkAndLoadsEveryUnitOnALowMemoryDeviceUnlessToldToStop) {
    engine::Application::systemMemorySize = 512;
    BuildAndStart();
    // A memory size of 512 does not set lowRam by itself; StopShowingAdsOnLowEndDevices, left
    // alone here, has to be on as well.
    EXPECT_FALSE(max->lowRam);
    EXPECT_TRUE(max->_isInitialized);
    EXPECT_TRUE(max->isInterstitialAdReady[0]);
    EXPECT_TRUE(max->isRewardedAdReady[0]);
}

TEST_F(MaxMediationTest, OnALowMemoryDeviceWithTheStopSwitchNoSdkCallIsMade) {
    engine::Application::systemMemorySize = 512;
    BuildAndStart([](AdsController&, AdmobManager&, MaxMediation& m) { m.StopShowingAdsOnLowEndDevices = true; });
    EXPECT_TRUE(max->lowRam);
    EXPECT_FALSE(sdk::max::MaxSdk::IsInitialized());
    // Start-up may already have logged low-memory lines. Clearing the log ties the messages below
    // to these four calls.
    log.clear();
    max->ShowInterstitialAd(0);
    max->LoadRewardedAd(0);
    max->Show_BannerAd(0);
    max->LoadAppOpen(0);
    // This text and the next differ only in the colon, so neither check can be satisfied by the
    // other's message.
    EXPECT_TRUE(log.contains("Cant Load Interstitial Max: LowRAM"));
    EXPECT_TRUE(log.contains("Cant Load Interstitial Max LowRAM"));
    EXPECT_TRUE(log.contains("###MaxMediation### LowRAM"));
    EXPECT_TRUE(log.contains("Cant Load AppOpen Max: LowRAM"));
    // The log was cleared but the request counters were not, so the zero also covers start-up.
    EXPECT_EQ(MaxSim::LoadRequests(AdFormat::Interstitial) + MaxSim::LoadRequests(AdFormat::Rewarded), 0);
}

TEST(MaxBannerPosition, AnAdaptiveBannerOnlySitsTopCentreCentredOrBottomCentre) {
    using P = MaxMediation::_bannerPosition;
    using S = MaxMediation::BannerSize;
    using V = sdk::max::AdViewPosition;
    struct Case {
        P configured;
        S size;
        V expected;
    };
    // Plain sizes keep the configured corner. An adaptive banner keeps its row and loses its side:
    // TopLeft becomes TopCenter, and CenterLeft and CenterRight both become Centered.
    const Case cases[] = {{P::TopLeft, S::Banner, V::TopLeft},         {P::BottomRight, S::MediumRectangle, V::BottomRight},
                          {P::TopLeft, S::Adaptive, V::TopCenter},     {P::CenterLeft, S::Adaptive, V::Centered},
                          {P::CenterRight, S::Adaptive, V::Centered},  {P::BottomLeft, S::Adaptive, V::BottomCenter},
                          {P::BottomRight, S::Adaptive, V::BottomCenter}};
    for (const Case& c : cases) {
        MaxMediation::_bannerAd unit;
        unit.AdPosition = c.configured;
        unit.bannerSize = c.size;
        EXPECT_EQ(unit.bannerPosition(), c.expected) << int(c.configured) << "/" << int(c.size);
    }
}

TEST_F(MaxMediationTest, ABannerLoadsHiddenAndShowsWhenAsked) {
    BuildAndStart();
    // Loaded and visible are separate states: slot 2 has finished loading during start-up and
    // still must not be on screen.
    EXPECT_TRUE(max->_bannerLoaded[2]);
    EXPECT_FALSE(MaxSim::BannerVisible(MaxId("banner", 2)));
    max->Show_BannerAd(2);
    EXPECT_TRUE(MaxSim::BannerVisible(MaxId("banner", 2)));
    max->Hide_BannerAd(2);
    EXPECT_FALSE(MaxSim::BannerVisible(MaxId("banner", 2)));
}

TEST_F(MaxMediationTest, ARewardedShowOfAnUnitThatIsNotReadyLoadsAndCallsNeitherCallback) {
    // This has to come before BuildAndStart; otherwise the start-up load would succeed and the
    // unit would be ready.
    MaxSim::settings.fill[AdFormat::Rewarded] = false;
    BuildAndStart();
    Counter reward, failed;
    // Start-up makes requests of its own, so the comparison needs the count as it stands just
    // before the show.
    const int before = MaxSim::LoadRequests(AdFormat::Rewarded);
    max->ShowRewardedAd(0, reward.callback(), failed.callback());
    Run(1);
    EXPECT_EQ(reward.calls + failed.calls, 0);
    EXPECT_GT(MaxSim::LoadRequests(AdFormat::Rewarded), before);
}

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits or underscores. The faults member is a plain function pointer, which the lambdas below
// fit because they capture nothing.
struct RewardCase {
    const char* name;
    sdk::max::PlayerBehaviour player;
    void (*faults)(sdk::max::Faults&);
    int rewards;
    int failures;
};

// AdStack already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MaxRewardedOutcome : public AdStack, public ::testing::WithParamInterface<RewardCase> {};

// A watched ad pays once and never fails; one closed early fails once and never pays; the SDK's
// faults change neither.
TEST_P(MaxRewardedOutcome, PaysOrFailsExactlyOnce) {
    const RewardCase& c = GetParam();
    BuildAndStart();
    // Player and faults are set once start-up is over, so the unit is loaded normally and just the
    // show is disturbed.
    MaxSim::settings.player = c.player;
    c.faults(MaxSim::settings.faults);
    Counter reward, failed;
    controller->ShowRewardedAd_Max(0, reward.callback(), failed.callback());
    // The counts are read well after the show ends, so a repeated or late SDK event has time to
    // arrive and would show up as an extra call.
    Run(15);
    EXPECT_EQ(reward.calls, c.rewards);
    EXPECT_EQ(failed.calls, c.failures);
    EXPECT_FALSE(max->isShowingRewarded[0]);
    // A show that stopped or slowed game time must have restored it by now, whichever way the ad
    // ended.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // The unit reloads and the next show works.
    Run(2);
    EXPECT_TRUE(max->isRewardedAdReady[0]);
}

// Each row expects one callback in total: 1 and 0 for the three WatchToEnd rows, 0 and 1 for the
// other three. In the last row the player leaves the app and the close event is lost, yet the
// failure must still be reported.
INSTANTIATE_TEST_SUITE_P(
    Players, MaxRewardedOutcome,
    ::testing::Values(
        RewardCase{"watched", sdk::max::PlayerBehaviour::WatchToEnd, [](sdk::max::Faults&) {}, 1, 0},
        RewardCase{"closedEarly", sdk::max::PlayerBehaviour::CloseEarly, [](sdk::max::Faults&) {}, 0, 1},
        RewardCase{"watchedRewardTwice", sdk::max::PlayerBehaviour::WatchToEnd, [](sdk::max::Faults& f) { f.doubleCallback = true; }, 1, 0},
        RewardCase{"watchedRewardAfterClose", sdk::max::PlayerBehaviour::WatchToEnd, [](sdk::max::Faults& f) { f.rewardAfterClose = true; }, 1, 0},
        RewardCase{"closedEarlyHiddenTwice", sdk::max::PlayerBehaviour::CloseEarly, [](sdk::max::Faults& f) { f.doubleCallback = true; }, 0, 1},
        RewardCase{"leftAndCloseLost", sdk::max::PlayerBehaviour::LeaveApp, [](sdk::max::Faults& f) { f.loseCloseOnLeave = true; }, 0, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(MaxMediationTest, AnInterstitialClosedTwiceByTheSdkIsHandledOnce) {
    BuildAndStart();
    MaxSim::settings.faults.doubleCallback = true;
    Counter closed;
    // The notification is static and outlives the test. Declared after the counter, the
    // subscription is destroyed before it, so no callback can reach a dead counter.
    NotificationSubscription subscription(AdsController::OnInterstitialClosedAction, closed.callback());
    controller->ShowInterstitialAd_Max(0);
    Run(7);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(max->CoolDownTime_Temp, 30.0f);
}

TEST_F(MaxMediationTest, TheFirstPauseNotificationOfTheRunOnlyArmsResumeHandling) {
    BuildAndStart([](AdsController&, AdmobManager&, MaxMediation& m) { m.ShowAppOpenAtResume = true; });
    // Without a ready ad the first resume would show nothing for the wrong reason, and the check
    // after it would prove nothing.
    ASSERT_TRUE(max->isAppOpenAdReady[0]);
    max->OnApplicationPause(false);  // a resume at launch
    EXPECT_TRUE(max->paused);
    EXPECT_FALSE(AdsController::showingAppOpen);
    max->OnApplicationPause(false);
    EXPECT_TRUE(AdsController::showingAppOpen);
}

TEST_F(MaxMediationTest, WithInterstitialInsteadOfAppOpenAReturnShowsInterstitialSlotZeroWithoutACoolDownCheck) {
    BuildAndStart([](AdsController&, AdmobManager&, MaxMediation& m) {
        m.ShowAppOpenAtResume = true;
        m.ShowInterstitialInsteadOfAppOpen = true;
    });
    // Time is left on the cool-down on purpose: a check of it would block the show and leave the
    // interstitial count at 0.
    max->CoolDownTime_Temp = 20;
    // As the first notification of the run this one just arms the handling. Without it, the resume
    // below would do the arming and show nothing.
    max->OnApplicationPause(true);
    max->OnApplicationPause(false);
    Run(0.5);
    EXPECT_EQ(MaxSim::ShowsStarted(AdFormat::Interstitial), 1);
    EXPECT_EQ(MaxSim::ShowsStarted(AdFormat::AppOpen), 0);
}

TEST_F(MaxMediationTest, ReturningFromAnInterstitialShowsNoAppOpenAd) {
    BuildAndStart([](AdsController&, AdmobManager&, MaxMediation& m) { m.ShowAppOpenAtResume = true; });
    // If this were left out, the return from the ad could merely arm the handling, and the AppOpen
    // count would be 0 without testing anything.
    max->OnApplicationPause(false);  // armed
    controller->ShowInterstitialAd_Max(0);
    Run(6);
    EXPECT_EQ(MaxSim::ShowsStarted(AdFormat::Interstitial), 1);
    EXPECT_EQ(MaxSim::ShowsStarted(AdFormat::AppOpen), 0);
}

TEST_F(MaxMediationTest, EventsAfterTheManagerIsGoneTouchNothing) {
    BuildAndStart();
    Counter reward;
    controller->ShowRewardedAd_Max(0, reward.callback(), {});
    Run(1);
    // The ad is still being shown at this point, so its reward and close events come during the
    // next run, when the manager no longer exists.
    engine::Destroy(controller->gameObject());
    Run(15);
    EXPECT_EQ(reward.calls, 0);
}

}  // namespace
}  // namespace ad_test
