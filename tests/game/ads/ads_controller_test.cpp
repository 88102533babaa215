// The ad controller: creation, removal flags, gates, the loading countdown and the internet check.
#include "ad_test_support.h"

namespace ad_test {
namespace {

using engine::Prefs;
using engine::Time;

// Drives the controller in front of both networks and checks the way from a request to an ad. A
// request first meets gates such as the removal flags, the cool-down of its network and the
// priority list; it then goes to a network manager directly or by way of a loading countdown that
// pauses the game. Most of the risk lies in that pause, because the time scale and the audio
// volume are global and must be given back however the countdown or the ad ends. The two
// parameterised fixtures therefore run the countdown for both networks, once over different
// starting scales and once over different fates of the ad.
class AdsControllerTest : public AdStack {};

TEST_F(AdsControllerTest, FirstStartWritesBothRemovalFlagsAsZeroAndAllowsAds) {
    Build();
    EXPECT_TRUE(Prefs().contains("AdsRemoved"));
    EXPECT_TRUE(Prefs().contains("AdsRemovedAll"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs().readInt("AdsRemoved", -1), 0);
    EXPECT_EQ(Prefs().readInt("AdsRemovedAll", -1), 0);
    EXPECT_FALSE(controller->_adsRemoved);
    EXPECT_FALSE(admob->_adsRemoved);
    EXPECT_FALSE(max->_adsRemovedAll);
}

TEST_F(AdsControllerTest, StoredRemovalFlagsAreCopiedIntoBothManagersWithTestMode) {
    // Written before Build, because the flags are taken over while the stack is being created.
    Prefs().writeInt("AdsRemoved", 1);
    Prefs().writeInt("AdsRemovedAll", 1);
    Build([](AdsController& c, AdmobManager&, MaxMediation&) { c.TestMode = true; });
    EXPECT_TRUE(controller->_adsRemoved && controller->_adsRemovedAll);
    EXPECT_TRUE(admob->_adsRemoved && admob->_adsRemovedAll && admob->_TestMode);
    EXPECT_TRUE(max->_adsRemoved && max->_adsRemovedAll && max->_TestMode);
}

TEST_F(AdsControllerTest, TheFirstControllerIsTheInstanceAndALaterOneDestroysItsObject) {
    Build();
    EXPECT_EQ(AdsController::Instance.get(), controller.get());
    auto& second = engine::GameObject::Create("SecondController").AddComponent<AdsController>();
    // The plain reference cannot tell whether its object still exists, so a Ref is made from it.
    // No Run follows: the later controller already counts as gone when AddComponent returns.
    engine::Ref<AdsController> secondRef(&second);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AdsController::Instance.get(), controller.get());
}

TEST_F(AdsControllerTest, RemovingAdsExceptRewardedRefusesInterstitialsButStillShowsRewardedAds) {
    BuildAndStart();
    controller->RemoveAds_ExceptRewarded();
    EXPECT_EQ(Prefs().readInt("AdsRemoved"), 1);
    // Drops the lines written so far, so that the refusal must come from the call below.
    log.clear();
    controller->ShowInterstitialAd_Admob(0);
    EXPECT_TRUE(log.contains("###AdsController### Ads Removed Through RemoveAds Function"));
    EXPECT_FALSE(sdk::gma::Simulation::IsShowingFullScreenAd());

    Counter reward, failed;
    controller->ShowRewardedAd_Admob(0, reward.callback(), failed.callback());
    Run(1);
    // The non-rewarded flag is set, but this path must not test it: players who paid to remove ads
    // can still earn rewards.
    EXPECT_TRUE(sdk::gma::Simulation::IsShowingFullScreenAd());
    Run(20);
    EXPECT_EQ(reward.calls, 1);

    // The all-networks rewarded request tests the non-rewarded flag, and says so to the caller.
    Counter allFailed;
    controller->ShowRewardedAd_All(0, {}, allFailed.callback());
    EXPECT_EQ(allFailed.calls, 1);
}

TEST_F(AdsControllerTest, RemovingAllAdsRefusesRewardedAdsWithoutCallingBack) {
    BuildAndStart();
    controller->RemoveAds_All();
    EXPECT_EQ(Prefs().readInt("AdsRemovedAll"), 1);
    Counter reward, failed;
    controller->ShowRewardedAd_Admob(0, reward.callback(), failed.callback());
    controller->ShowRewardedAd_Max(0, reward.callback(), failed.callback());
    // One line for each network, which shows that both calls were stopped at the controller.
    EXPECT_EQ(log.count("Ads Removed Through RemoveAds_All Function"), 2);
    // Gives a delayed callback the chance to arrive; without it the zero would only cover
    // immediate ones.
    Run(1);
    EXPECT_EQ(reward.calls + failed.calls, 0);
    // RevokeAds takes back the removal, not the ads: the stored flag returns to 0 and the one in
    // memory to false.
    controller->RevokeAds();
    EXPECT_EQ(Prefs().readInt("AdsRemoved"), 0);
    EXPECT_FALSE(controller->_adsRemovedAll);
}

TEST_F(AdsControllerTest, TheAdmobCoolDownRefusesTheRewardedCountdownButNotThePlainRewardedShow) {
    BuildAndStart();
    admob->CoolDownTime_Temp = 12.5f;
    Counter reward, failed;
    controller->ShowRewardedAd_Loading_Admob(0, reward.callback(), failed.callback());
    EXPECT_TRUE(log.contains("UseCoolDown == true and CoolDownTime for ADMOB > 0 as it is"));
    EXPECT_FALSE(controller->_LoadingAdStuff._Timer_Panel->activeSelf());
    // A cool-down refusal is silent: a caller waiting for either callback hears nothing.
    EXPECT_EQ(failed.calls, 0);
    // The cool-down is still at 12.5 here, so this show proves that the plain path does not look
    // at it.
    controller->ShowRewardedAd_Admob(0, reward.callback(), failed.callback());
    Run(1);
    EXPECT_TRUE(sdk::gma::Simulation::IsShowingFullScreenAd());
}

TEST_F(AdsControllerTest, TheMaxCoolDownRefusesMaxInterstitials) {
    BuildAndStart();
    max->CoolDownTime_Temp = 30;
    controller->ShowInterstitialAd_Max(0);
    EXPECT_TRUE(log.contains("UseCoolDown == true and CoolDownTime Max > 0 as it is"));
    Run(1);
    EXPECT_FALSE(sdk::max::Simulation::IsShowingFullScreenAd());
}

// The count shows 3, 2, 1 at one-second steps of real time (each step starts in the frame the
// last one ended, so it may take one frame more), then 0 and the ad.
TEST_F(AdsControllerTest, ACountdownCountsDownInRealTimeWhileTheGameIsPaused) {
    BuildAndStart();
    auto& display = *controller->_LoadingAdStuff._CountdownDisplay;
    Time::timeScale = 0;
    controller->ShowInterstitialAd_Loading_Admob(0);
    EXPECT_TRUE(controller->_LoadingAdStuff._Timer_Panel->activeSelf());
    EXPECT_EQ(display.text, "3");
    // The extra 0.05 s covers the frames lost between steps. The text is read at 1.05, 2.10 and
    // 3.15 s, just after the steps that end near 1, 2 and 3 s.
    Run(1.05);
    EXPECT_EQ(display.text, "2");
    Run(1.05);
    EXPECT_EQ(display.text, "1");
    EXPECT_FALSE(sdk::gma::Simulation::IsShowingFullScreenAd());
    Run(1.05);
    EXPECT_EQ(display.text, "0");
    EXPECT_FALSE(controller->_LoadingAdStuff._Timer_Panel->activeSelf());
    // The panel closes first and the ad starts shortly after, so the show is counted only after
    // this short wait.
    Run(0.2);
    EXPECT_EQ(sdk::gma::Simulation::ShowsStarted(sdk::gma::AdFormat::Interstitial), 1);
}

struct TimeScaleCase {
    const char* name;
    bool admob;
    float before;
    float after;
};

class CountdownTimeScale : public AdStack, public ::testing::WithParamInterface<TimeScaleCase> {};

// AdMob countdowns give the game back the scale it had (1 unless it was paused); MAX ones always 1.
TEST_P(CountdownTimeScale, EndsWhereTheNetworkLeavesIt) {
    // The scale before the call and the one expected after it differ only in the case of MAX with
    // a paused game, which goes from 0 to 1.
    const TimeScaleCase& c = GetParam();
    BuildAndStart();
    Time::timeScale = c.before;
    if (c.admob)
        controller->ShowInterstitialAd_Loading_Admob(0);
    else
        controller->ShowInterstitialAd_Loading_Max(0);
    EXPECT_EQ(Time::timeScale, 0.0f);  // paused behind the panel
    // Half a second more than the three steps of the count, so the scale is read after the
    // countdown has let go of it.
    Run(3.5);
    EXPECT_EQ(Time::timeScale, c.after) << c.name;
    EXPECT_EQ(controller->countdownsRunning(), 0);
}

INSTANTIATE_TEST_SUITE_P(Networks, CountdownTimeScale,
                         ::testing::Values(TimeScaleCase{"admob running", true, 1, 1}, TimeScaleCase{"admob paused", true, 0, 0},
                                           TimeScaleCase{"max running", false, 1, 1}, TimeScaleCase{"max paused", false, 0, 1}),
                         [](const auto& tested) {
                             // GoogleTest does not accept spaces in test names, so "admob running"
                             // becomes "admob_running"; the failure message above keeps the
                             // readable form.
                             std::string n = tested.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(AdsControllerTest, ASecondCountdownDoesNotMistakeTheFirstOnesPauseForTheGames) {
    BuildAndStart();
    Time::timeScale = 1;
    controller->ShowInterstitialAd_Loading_Admob(0);
    Run(0.5);
    // The first countdown has already set the scale to 0. If this one took that for the game's own
    // value, it would restore 0 at its end and leave the game frozen.
    controller->ShowRewardedAd_Loading_Admob(0, {}, {});
    // The second count started at 0.5 s and ends near 3.5 s, so both are over at 4.5 s.
    Run(4);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(controller->countdownsRunning(), 0);
}

TEST_F(AdsControllerTest, ACountdownStoppedByDisablingTheControllerGivesBackTimeAndSound) {
    BuildAndStart();
    controller->ShowInterstitialAd_Loading_Admob_Custom(0, false, false, true, true, true, {});
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    // The count is cut off before its normal end. Time and sound must come back within this very
    // call, as no Run follows, or the game would stay frozen and mute with nothing left to release
    // it.
    controller->gameObject().SetActive(false);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(AdsControllerTest, ShowWhenLoadedEndsTheAdmobCountdownAtOnceWhenTheAdIsReady) {
    BuildAndStart();
    // Without a ready ad the countdown would have a reason to go on, and the checks below would
    // test something else.
    ASSERT_TRUE(admob->HasInterstitialAd(0));
    Counter after;
    controller->ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true, false, after.callback());
    // The callback has run before the call returns; callers must be ready for it to arrive that
    // early.
    EXPECT_EQ(after.calls, 1);
    EXPECT_FALSE(controller->_LoadingAdStuff._Timer_Panel->activeSelf());
}

TEST_F(AdsControllerTest, TheLoadingBarFillsOverTheCountdownInRealTime) {
    BuildAndStart();
    Time::timeScale = 0;
    controller->ShowInterstitialAd_Loading_Max_Custom(0, true, false, true, true, false);
    EXPECT_TRUE(controller->_LoadingAdStuff.LoadingType_Bar->activeSelf());
    EXPECT_FALSE(controller->_LoadingAdStuff.LoadingType_Integer->activeSelf());
    Run(1.5);
    // 1.5 s of a 3 s count is 0.5. The tolerance of 0.02 stands for 0.06 s of the count, room for
    // a few frames of drift.
    EXPECT_NEAR(controller->_LoadingAdStuff.Loading_Bar->value(), 0.5f, 0.02f);
    Run(2);
    // Compared exactly: the last step has to land on 1, not just near it or past it.
    EXPECT_EQ(controller->_LoadingAdStuff.Loading_Bar->value(), 1.0f);
}

TEST_F(AdsControllerTest, AnAdmobRewardedRequestWithNothingLoadedFailsAtOnceAndLoadsARewardedInterstitial) {
    // Both formats stay empty during start-up, so neither can answer the request.
    sdk::gma::Simulation::settings.fill[sdk::gma::AdFormat::Rewarded] = false;
    sdk::gma::Simulation::settings.fill[sdk::gma::AdFormat::RewardedInterstitial] = false;
    BuildAndStart();
    sdk::gma::Simulation::settings.fill[sdk::gma::AdFormat::RewardedInterstitial] = true;
    // The preload has already asked for this format, so the new request is measured against a
    // baseline.
    const int before = sdk::gma::Simulation::LoadRequests(sdk::gma::AdFormat::RewardedInterstitial);
    Counter reward, failed;
    controller->ShowRewardedAd_Admob(0, reward.callback(), failed.callback());
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(sdk::gma::Simulation::LoadRequests(sdk::gma::AdFormat::RewardedInterstitial), before + 1);
    Run(20);
    // The rewarded interstitial has had time to load, but the request was already answered as
    // failed and must not pay afterwards.
    EXPECT_EQ(reward.calls, 0);
}

TEST_F(AdsControllerTest, AnEmptyPriorityListFindsNoNetwork) {
    BuildAndStart([](AdsController& c, AdmobManager&, MaxMediation&) { c.adPriority.clear(); });
    controller->ShowInterstitialAd_All(0);
    EXPECT_TRUE(log.contains("###AdsController### No Ad Network is available"));
    // The interstitial request above has no callback and only logs, while a rewarded caller must
    // be told that nothing will come.
    Counter failed;
    controller->ShowRewardedAd_All(0, {}, failed.callback());
    EXPECT_TRUE(log.contains("###AdsController### No Rewarded Ad Available"));
    EXPECT_EQ(failed.calls, 1);
}

TEST_F(AdsControllerTest, TheAllNetworksInterstitialTakesTheFirstReadyNetworkInPriorityOrder) {
    // The order is set here and not left to the default, so the expected winner is plain.
    BuildAndStart([](AdsController& c, AdmobManager&, MaxMediation&) { c.adPriority = {AdNetwork::AdMob, AdNetwork::Max}; });
    controller->ShowInterstitialAd_All(0);
    Run(0.5);
    EXPECT_TRUE(sdk::gma::Simulation::IsShowingFullScreenAd());
    EXPECT_FALSE(sdk::max::Simulation::IsShowingFullScreenAd());
}

TEST_F(AdsControllerTest, StatusLinesAreWrittenOnlyInDebugMode) {
    BuildAndStart([](AdsController& c, AdmobManager&, MaxMediation&) { c.DebugMode = false; });
    log.clear();
    controller->ShowInterstitialAd_All(0);
    // Removal comes before the next interstitial so that its refusal, which is logged in debug
    // mode, is covered too.
    controller->RemoveAds_All();
    controller->ShowInterstitialAd_Admob(0);
    admob->Show_BannerAd(0);
    max->Show_BannerAd(0);
    // Only lines with the three status prefixes are forbidden; other output may still be in the
    // log.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("###AdsController###"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("###ADMOB###"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("###MaxMediation###"), std::string::npos) << line.text;
    }
}

TEST_F(AdsControllerTest, TheInternetCheckShowsItsPanelExactlyWhileOffline) {
    auto& panel = engine::GameObject::Create("NoInternet");
    Build([&panel](AdsController& c, AdmobManager&, MaxMediation&) {
        c.CheckInternetConnectivity = true;
        c.InternetCheck.panel = &panel;
        c.InternetCheck.repeatCheck = true;
        // 0.1 minutes is 6 s, so the Run of 6.1 s below reaches the next repeated check.
        c.InternetCheck.intervalMinutes = 0.1f;
    });
    Run(0.1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(log.contains("Internet connected"));
    // Changed between two checks: the panel follows the last check, not the connection itself, and
    // so can lag by up to one interval.
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    Run(6.1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(log.contains("No internet!"));
}

TEST_F(AdsControllerTest, OperationsWithoutCallbacksArePublishedForPlayScripts) {
    BuildAndStart();
    EXPECT_EQ(engine::Operations::Call("AdsController.ShowInterstitialAd_Admob", {"0"}), "");
    Run(0.5);
    EXPECT_TRUE(sdk::gma::Simulation::IsShowingFullScreenAd());
    // Arguments come as text and are converted, so a slot that is not a number has to be reported
    // to the script.
    EXPECT_NE(engine::Operations::Call("AdsController.ShowBannerAd_Max", {"x"}), "");
    EXPECT_EQ(engine::Operations::Call("AdsController.ShowInterstitialAd_Loading_All_Custom", {"0", "true", "false", "true", "true"}), "");
}

}  // namespace
}  // namespace ad_test

namespace ad_test {
namespace {

// The ways an ad can end as the game sees them, kept free of either SDK's types so that one list
// serves both networks.
enum class Outcome { Watched, ClosedEarly, ShowFails, LeftAndCloseLost };

struct PauseCase {
    const char* name;
    bool admob;
    Outcome outcome;
};

class CountdownThenAd : public AdStack, public ::testing::WithParamInterface<PauseCase> {};

// Whatever becomes of the ad after its countdown, the game runs again afterwards and no screen of
// the ad layer is left up.
TEST_P(CountdownThenAd, LeavesTheGameRunning) {
    const PauseCase& c = GetParam();
    BuildAndStart();
    auto& gma = sdk::gma::Simulation::settings;
    auto& maxSim = sdk::max::Simulation::settings;
    // Each branch sets up both simulators, since the case picks the network later and the other
    // one shows no ad.
    switch (c.outcome) {
    case Outcome::Watched: break;
    case Outcome::ClosedEarly:
        gma.player = sdk::gma::PlayerBehaviour::CloseEarly;
        maxSim.player = sdk::max::PlayerBehaviour::CloseEarly;
        break;
    case Outcome::ShowFails:
        sdk::gma::Simulation::SetNextShowFails(sdk::gma::AdFormat::Rewarded);
        sdk::max::Simulation::SetNextShowFails(sdk::max::AdFormat::Rewarded);
        break;
    // Leaving the app alone would still bring a close; the fault takes it away, so the ad layer
    // must end the ad by itself.
    case Outcome::LeftAndCloseLost:
        gma.player = sdk::gma::PlayerBehaviour::LeaveApp;
        maxSim.player = sdk::max::PlayerBehaviour::LeaveApp;
        gma.faults.loseCloseOnLeave = true;
        maxSim.faults.loseCloseOnLeave = true;
        break;
    }
    Counter reward, failed;
    if (c.admob)
        controller->ShowRewardedAd_Loading_Admob(0, reward.callback(), failed.callback());
    else
        controller->ShowRewardedAd_Loading_Max(0, reward.callback(), failed.callback());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // Long enough for the 3 s count, the ad and the recovery from a lost close.
    Run(30);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FALSE(controller->_LoadingAdStuff._Timer_Panel->activeSelf());
    EXPECT_FALSE(controller->_LoadingAdStuff._FullScreenBackGround->activeSelf());
    EXPECT_FALSE(controller->_LoadingAdStuff.BlackBackgroundImageForBanners->activeSelf());
    EXPECT_FALSE(controller->FullScreenAdOnScreen());
    EXPECT_FALSE(controller->_appOpenCooldownActive);
    EXPECT_EQ(reward.calls, c.outcome == Outcome::Watched ? 1 : 0);
    // Whether an ad that was closed early or lost counts as failed is left open here; what matters
    // is that no caller is told twice. A failed show is stricter and needs exactly one call.
    EXPECT_LE(failed.calls, 1);
    if (c.outcome == Outcome::ShowFails) {
        EXPECT_EQ(failed.calls, 1);
    }
}

// Four outcomes on two networks give eight cases. Their names have no spaces and can be used as
// test names directly.
INSTANTIATE_TEST_SUITE_P(Outcomes, CountdownThenAd,
                         ::testing::Values(PauseCase{"AdmobWatched", true, Outcome::Watched},
                                           PauseCase{"AdmobClosedEarly", true, Outcome::ClosedEarly},
                                           PauseCase{"AdmobShowFails", true, Outcome::ShowFails},
                                           PauseCase{"AdmobLeftAndCloseLost", true, Outcome::LeftAndCloseLost},
                                           PauseCase{"MaxWatched", false, Outcome::Watched},
                                           PauseCase{"MaxClosedEarly", false, Outcome::ClosedEarly},
                                           PauseCase{"MaxShowFails", false, Outcome::ShowFails},
                                           PauseCase{"MaxLeftAndCloseLost", false, Outcome::LeftAndCloseLost}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace ad_test
