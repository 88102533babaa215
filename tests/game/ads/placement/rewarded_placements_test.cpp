// Rewarded placements with and without internet, the loading-panel variant and the ad-not-available notice.
#include <optional>

#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// Checks which of the three outcomes of a rewarded request reaches the caller: reward, no internet
// or not available. The tests set flags, reachability and the simulated network's fill, ask the
// wrapper for an ad, let the engine run long enough for a full watch, and then compare the
// callback counts with the shows started at each network. Both networks keep their own show count,
// so a request that went to the wrong one is noticed. The last two tests look at the wrapper's own
// loading panel and notice instead.
class RewardedPlacements : public PlacementFixture {
protected:
    // Counts and not flags, so that a callback that comes twice fails as well.
    struct Calls {
        int reward = 0, noInternet = 0, notAvailable = 0;
    };
    // The callbacks keep a reference to the counts, so the Calls object has to outlive the engine
    // run that follows.
    void ShowRewarded(Calls& calls) {
        wrapper->ShowRewardedAds([&] { ++calls.reward; }, [&] { ++calls.noInternet; }, [&] { ++calls.notAvailable; });
    }
    static int MaxRewardedShows() { return sdk::max::Simulation::ShowsStarted(sdk::max::AdFormat::Rewarded); }
};

TEST_F(RewardedPlacements, OfflineCallsTheNoInternetCallbackAtOnceAndAsksNoNetwork) {
    FlagOn("ShowReward_MAX");
    SetOnline(false);
    Calls calls;
    ShowRewarded(calls);
    // Checked before any frame is stepped: the refusal comes inside the call, and the later run
    // shows that nothing else follows it.
    EXPECT_EQ(calls.noInternet, 1);
    eng.RunFor(15);
    EXPECT_EQ(calls.reward, 0);
    EXPECT_EQ(calls.notAvailable, 0);
    EXPECT_EQ(MaxRewardedShows(), 0);
}

TEST_F(RewardedPlacements, OnlineTheRequestGoesToMaxOnlyAndPaysAfterAFullWatch) {
    FlagOn("ShowReward_MAX");
    FlagOn("ShowReward_ADMOB");
    SetOnline(true);
    Calls calls;
    ShowRewarded(calls);
    EXPECT_EQ(calls.noInternet, 0);
    eng.RunFor(15);
    EXPECT_EQ(MaxRewardedShows(), 1);
    // The second flag is on too, so a zero here shows that the request is not passed on to both
    // networks.
    EXPECT_EQ(sdk::gma::Simulation::ShowsStarted(sdk::gma::AdFormat::Rewarded), 0);
    EXPECT_EQ(calls.reward, 1);
    EXPECT_EQ(calls.notAvailable, 0);
}

TEST_F(RewardedPlacements, MobileDataCountsAsReachable) {
    FlagOn("ShowReward_MAX");
    // Set directly to the carrier value, to prove that reachability is not tested against Wi-Fi
    // alone.
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    Calls calls;
    ShowRewarded(calls);
    eng.RunFor(15);
    EXPECT_EQ(calls.noInternet, 0);
    EXPECT_EQ(calls.reward, 1);
}

TEST_F(RewardedPlacements, LoadingVariantGoesThroughTheControllersCountdownToMax) {
    FlagOn("ShowReward_MAX");
    FlagOn("ShowReward_ADMOB");
    Calls calls;
    wrapper->ShowRewardedAdsLoading([&] { ++calls.reward; }, [&] { ++calls.noInternet; }, [&] { ++calls.notAvailable; });
    eng.RunFor(2.5);
    EXPECT_EQ(MaxRewardedShows(), 0);  // the 3 s countdown is still running
    // Enough for the last half second of the countdown and for the ad to be watched to its end.
    eng.RunFor(20);
    EXPECT_EQ(MaxRewardedShows(), 1);
    EXPECT_EQ(sdk::gma::Simulation::ShowsStarted(sdk::gma::AdFormat::Rewarded), 0);
    EXPECT_EQ(calls.reward, 1);

    SetOnline(false);
    wrapper->ShowRewardedAdsLoading([&] { ++calls.reward; }, [&] { ++calls.noInternet; }, [&] { ++calls.notAvailable; });
    EXPECT_EQ(calls.noInternet, 1);
    eng.RunFor(10);
    // The simulation's count runs on through the test, so a total still at one means that the
    // offline call started no show.
    EXPECT_EQ(MaxRewardedShows(), 1);
}

TEST_F(RewardedPlacements, WithNoRewardedFlagNothingHappensAndNoCallbackComes) {
    Calls calls;
    ShowRewarded(calls);
    // The forms with two callbacks have no no-internet callback; they are called here to show that
    // they stay silent without a flag too.
    wrapper->ShowRewardedAds([&] { ++calls.reward; }, [&] { ++calls.notAvailable; });
    wrapper->ShowRewardedAdsLoading([&] { ++calls.reward; }, [&] { ++calls.notAvailable; });
    eng.RunFor(20);
    EXPECT_EQ(calls.reward + calls.noInternet + calls.notAvailable, 0);
    EXPECT_EQ(MaxRewardedShows(), 0);
}

TEST_F(RewardedPlacements, TheTwoCallbackFormSkipsTheReachabilityTest) {
    FlagOn("ShowReward_MAX");
    SetOnline(false);
    Calls calls;
    wrapper->ShowRewardedAds([&] { ++calls.reward; }, [&] { ++calls.notAvailable; });
    eng.RunFor(15);
    // The request reached the controller; the simulated network still had its ad loaded.
    EXPECT_EQ(MaxRewardedShows(), 1);
}

TEST_F(RewardedPlacements, AnEmptyNetworkReportsTheAdAsNotAvailable) {
    FlagOn("ShowReward_MAX");
    // Three settings together make the network empty: no new ad fills, the ready marks are
    // cleared, and an ad that was loaded earlier fails when shown.
    sdk::max::Simulation::settings.fill[sdk::max::AdFormat::Rewarded] = false;
    maxManager->isRewardedAdReady.assign(maxManager->isRewardedAdReady.size(), false);
    Calls calls;
    sdk::max::Simulation::SetNextShowFails(sdk::max::AdFormat::Rewarded);
    ShowRewarded(calls);
    eng.RunFor(15);
    EXPECT_EQ(calls.reward, 0);
    EXPECT_EQ(calls.noInternet, 0);
    EXPECT_EQ(calls.notAvailable, 1);
}

TEST_F(RewardedPlacements, LoadingPanelVariantRunsItsCallbackThreeQuarterSecondsInWhateverTheAdDoes) {
    FlagOn("ShowReward_MAX");
    SetStep(0.25);
    // One step at the new length makes the last frame 0.25 s long, which the call then counts as
    // its own first frame.
    eng.Step();
    int ran = 0, ranAtStep = -1;
    wrapper->ShowRewardedAdsWithLoadingPanel([&] { ++ran; });
    int endedAtStep = -1;
    for (int step = 1; step <= 10; ++step) {
        eng.Step();
        if (ran == 1 && ranAtStep < 0) ranAtStep = step;
        // The routine is still running when its callback has long been called, so its end is
        // tracked apart from it.
        if (endedAtStep < 0 && !wrapper->rewardAdLoadingRoutine.running()) endedAtStep = step;
    }
    // The calling frame counts 0.25 s, so 0.75 s is reached in the second frame after it.
    EXPECT_EQ(ranAtStep, 2);
    EXPECT_EQ(ran, 1);
    // The count passes 1.5 s in the sixth frame after the call; the seventh begins above it.
    EXPECT_EQ(endedAtStep, 7);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(MaxRewardedShows(), 1);
}

TEST_F(RewardedPlacements, OverlappingNoticesHideTwoSecondsAfterTheFirst) {
    const double start = Now();
    wrapper->ShowAdNotAvailable();
    EXPECT_TRUE(Active(wrapper->adNotAvailable));
    eng.RunFor(1.0);
    wrapper->ShowAdNotAvailable();
    auto hidden = StepUntil([&] { return !Active(wrapper->adNotAvailable); }, 3);
    ASSERT_TRUE(hidden);
    // The second notice at 1.0 s does not extend the first; had it restarted the wait, the panel
    // would go at 3.0 s.
    EXPECT_NEAR(*hidden - start, 2.0, 2 * kFrame);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    // Runs to about 4 s, past the 3 s at which the second notice would end, to show that the panel
    // does not come back.
    eng.RunFor(2.0);
    EXPECT_FALSE(Active(wrapper->adNotAvailable));
}

}  // namespace
}  // namespace placement_test
