// The AdMob manager: banners, full-screen slots, loading flags, cool-downs and the SDK's known faults.
#include "ad_test_support.h"
#include "sdk/gma/banner_view.h"

namespace ad_test {
namespace {

using sdk::gma::AdFormat;
using GmaSim = sdk::gma::Simulation;

// Drives the AdMob manager against the simulated Google Mobile Ads SDK and checks what the game or
// player would notice: what is loaded, what is on screen and how often callbacks run. A test
// builds the ad stack, changing its configuration in a lambda where needed, makes a show call and
// lets time pass with Run before it looks at the result. The simulator's settings for fill, faults
// and player behaviour are shared state, and their timing matters: set before the stack starts
// they shape the preload, set later only what follows.
class AdmobManagerTest : public AdStack {};

TEST_F(AdmobManagerTest, SlotIdsAreTheTrimmedAndroidIdsOrTheTestIdsInTestMode) {
    Build();
    Run(0.1);
    EXPECT_EQ(admob->_BannerAdId[2], AdmobId("banner", 2));
    EXPECT_EQ(admob->InterstitialAdId[0], AdmobId("interstitial", 0));
    EXPECT_EQ(admob->_AppOpenAdId.size(), 2u);  // a single app-open unit holds two ads
    // Slot 1 carries the id of unit 0, so an index into _AppOpenAdId is an ad slot and must not be
    // used as a unit index.
    EXPECT_EQ(admob->_AppOpenAdId[1], AdmobId("app_open", 0));
}

TEST_F(AdmobManagerTest, TestModeUsesTheTestUnitForEverySlot) {
    // The flag is set on the controller alone, yet the AdMob ids follow it.
    Build([](AdsController& c, AdmobManager&, MaxMediation&) { c.TestMode = true; });
    Run(0.1);
    EXPECT_EQ(admob->_BannerAdId[0], AdmobManager::TestBannerId);
    EXPECT_EQ(admob->RewardedAdId[0], AdmobManager::TestRewardedId);
    EXPECT_EQ(admob->_AppOpenAdId[0], AdmobManager::TestAppOpenId);
}

TEST_F(AdmobManagerTest, AfterInitialisationEveryFullScreenSlotIsPreloaded) {
    BuildAndStart();
    EXPECT_TRUE(admob->_isInitialized);
    EXPECT_TRUE(admob->HasInterstitialAd(0));
    EXPECT_TRUE(admob->HasRewardedAd(0));
    EXPECT_TRUE(admob->HasRewardedInterstitialAd(0));
    EXPECT_TRUE(admob->HasAppOpenAd(0) && admob->HasAppOpenAd(1));
    EXPECT_TRUE(log.contains("###ADMOB### Google Mobile Ads initialization complete. ###ADMOB###"));
}

// Below minRamSize_GB × 1024 MB nothing loads or shows, whatever StopShowingAdsOnLowEndDevices says.
TEST_F(AdmobManagerTest, ALowMemoryDeviceLoadsAndShowsNothing) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop on low-end devices" : "start the SDK anyway");
        RestartEngine();  // a fresh run for each case
        engine::Application::systemMemorySize = 512;
        // Stands alone without a controller, so it gets one unit of each tested format; with no
        // slots at all the zero counts below would prove nothing.
        AdmobManager& a = engine::GameObject::Create("LowMemoryAdmob").AddComponent<AdmobManager>();
        a.StopShowingAdsOnLowEndDevices = stop;
        a._InterstitialAdUnit = {{"i", ""}};
        a._RewardedAdUnit = {{"r", ""}};
        a._BannerAdUnit = {{"b", "", sdk::gma::AdPosition::Top, BannerAdSize::Banner}};
        Run(6);
        EXPECT_EQ(GmaSim::LoadRequests(AdFormat::Interstitial), 0);
        EXPECT_EQ(GmaSim::LoadRequests(AdFormat::Rewarded), 0);
        EXPECT_EQ(GmaSim::LoadRequests(AdFormat::Banner), 0);
        Counter failed;
        // A show call can start a load by itself, as it does for an empty rewarded slot, so the
        // device check has to hold on this path as well as in the preload.
        a.ShowRewardedAd(0, {}, failed.callback());
        a.Show_BannerAd(0);
        a.ShowInterstitialAd(0);
        Run(1);
        // Counts cannot be negative, so a sum of 0 means neither format was requested.
        EXPECT_EQ(GmaSim::LoadRequests(AdFormat::Interstitial) + GmaSim::LoadRequests(AdFormat::Banner), 0);
        EXPECT_EQ(a.lowDeviceSpecs(), true);
        engine::Destroy(a.gameObject());
    }
}

TEST_F(AdmobManagerTest, APreloadedBannerIsHiddenUntilShownAndASecondShowIsRefused) {
    BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) { a.AutoLoadBanners = true; });
    ASSERT_TRUE(admob->_bannerViews[0]);
    EXPECT_TRUE(admob->_bannerLoaded[0]);
    EXPECT_FALSE(admob->_bannerViews[0]->IsVisible());
    admob->Show_BannerAd(0);
    EXPECT_TRUE(admob->_bannerViews[0]->IsVisible());
    // Cleared so that the refusal can only come from the second show.
    log.clear();
    admob->Show_BannerAd(0);
    EXPECT_TRUE(log.contains("Already bannerShowing [0] because _bannerShowing[0]==true"));
    admob->Hide_BannerAd(0);
    EXPECT_FALSE(admob->_bannerViews[0]->IsVisible());
}

TEST_F(AdmobManagerTest, ACollapsibleBannerAsksToCollapseTowardsItsEdge) {
    BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) {
        a._BannerAdUnit[0].adSize = BannerAdSize::collapsible;  // TopRight
        a._BannerAdUnit[2].adSize = BannerAdSize::collapsible;  // BottomLeft
    });
    admob->Show_BannerAd(0);
    admob->Show_BannerAd(2);
    Run(1);
    ASSERT_TRUE(admob->_bannerViews[0] && admob->_bannerViews[2]);
    EXPECT_TRUE(admob->_bannerViews[0]->IsCollapsible());
    EXPECT_TRUE(admob->_bannerViews[2]->IsCollapsible());
    // Slots 0 and 2 got their views from the show calls; slot 1 had none and must stay empty.
    EXPECT_FALSE(admob->_bannerViews[1]) << "a plain banner slot was not asked for";
}

TEST(AdmobCollapsibleExtra, FollowsTheEdgeTheBannerSitsOn) {
    using P = sdk::gma::AdPosition;
    // Center touches neither edge and falls to "bottom", so only the three top positions give
    // "top".
    const std::pair<P, std::string> cases[] = {{P::Top, "top"},         {P::TopLeft, "top"},        {P::TopRight, "top"},
                                               {P::Bottom, "bottom"},   {P::BottomLeft, "bottom"},  {P::BottomRight, "bottom"},
                                               {P::Center, "bottom"}};
    for (const auto& [position, extra] : cases) EXPECT_EQ(AdmobManager::CollapsibleExtra(position), extra) << int(position);
}

TEST_F(AdmobManagerTest, BannersHideForAFullScreenAdAndComeBackWhenItCloses) {
    BuildAndStart();
    admob->Show_BannerAd(1);
    Run(1);
    ASSERT_TRUE(admob->_bannerViews[1]->IsVisible());
    admob->ShowInterstitialAd(0);
    // No Run in between: the banner must be gone by the time the show call returns, not a frame
    // later.
    EXPECT_FALSE(admob->_bannerViews[1]->IsVisible());
    // This flag remembers which banners the ad pushed aside, so that slot 1 comes back after the
    // close.
    EXPECT_TRUE(admob->_bannerShowingForAllADs[1]);
    EXPECT_TRUE(controller->_LoadingAdStuff.BlackBackgroundImageForBanners->activeSelf());
    Run(6);
    EXPECT_TRUE(admob->_bannerViews[1]->IsVisible());
    EXPECT_FALSE(controller->_LoadingAdStuff.BlackBackgroundImageForBanners->activeSelf());
}

TEST_F(AdmobManagerTest, AHeldInterstitialKeepsTheLoadingFlagUntilItCloses) {
    BuildAndStart();
    ASSERT_TRUE(admob->HasInterstitialAd(0));
    log.clear();
    // Nothing is in flight here, but the loading flag stays set while an ad is held, which stops a
    // second load from replacing it.
    admob->RequestAndLoadInterstitialAd(0);
    EXPECT_TRUE(log.contains("_Already Loading Interstitial"));
    admob->ShowInterstitialAd(0);
    Run(6);
    EXPECT_TRUE(log.contains("Interstitial ad 0 full screen content Closed. "));
    // The flag is true for a held ad and for a running load alike; HasInterstitialAd is what tells
    // the two apart, as the check one second later shows.
    EXPECT_TRUE(admob->isLoadingInterstitialAd[0]);  // the new load is in flight
    Run(1);
    EXPECT_TRUE(admob->HasInterstitialAd(0));
}

TEST_F(AdmobManagerTest, AClosedInterstitialStartsTheCoolDownForItsSecondsOfRealTime) {
    BuildAndStart();
    Counter closed;
    // Declared after the counter, so it is destroyed before the counter its callback writes to.
    NotificationSubscription subscription(AdsController::OnInterstitialClosedAction, closed.callback());
    admob->ShowInterstitialAd(0);
    Run(5.2);
    ASSERT_EQ(closed.calls, 1);
    EXPECT_EQ(admob->CoolDownTime_Temp, 30.0f);
    engine::Time::timeScale = 0;  // the cool-down runs on real time
    Run(29.5);
    // The value is not counted down: it stays at 30 for the whole wait and then drops to 0. The ad
    // has closed by 5.2 s, so at 34.7 s the wait is still on and at 35.3 s it is over.
    EXPECT_EQ(admob->CoolDownTime_Temp, 30.0f);
    Run(0.6);
    EXPECT_EQ(admob->CoolDownTime_Temp, 0.0f);
}

TEST_F(AdmobManagerTest, ARewardedShowOnAnEmptySlotFailsAtOnceAndStartsALoad) {
    // Fill is off during start-up so that the preload leaves the slot empty, and on again before
    // the show so that the load it starts can succeed.
    GmaSim::settings.fill[AdFormat::Rewarded] = false;
    BuildAndStart();
    GmaSim::settings.fill[AdFormat::Rewarded] = true;
    Counter reward, failed;
    admob->ShowRewardedAd(0, reward.callback(), failed.callback());
    EXPECT_EQ(failed.calls, 1);
    EXPECT_TRUE(admob->isLoadingRewardedAd[0]);
    Run(20);
    // The ad that arrives later is kept for the next request. Showing it now would pay a caller
    // who has already been told of a failure.
    EXPECT_EQ(reward.calls, 0);
    EXPECT_TRUE(admob->HasRewardedAd(0));
}

TEST_F(AdmobManagerTest, AWatchedRewardedAdPaysOnceAndAnEarlyCloseNever) {
    BuildAndStart();
    Counter reward, failed;
    admob->ShowRewardedAd(0, reward.callback(), failed.callback());
    Run(17);
    EXPECT_EQ(reward.calls, 1);
    EXPECT_EQ(failed.calls, 0);

    Counter earlyReward, earlyFailed;
    // Set once the first ad is over, so it applies to the second alone; fresh counters keep the
    // first payment out of the result.
    GmaSim::settings.player = sdk::gma::PlayerBehaviour::CloseEarly;
    admob->ShowRewardedAd(0, earlyReward.callback(), earlyFailed.callback());
    Run(3);
    EXPECT_EQ(earlyReward.calls, 0);
}

// The setter is a plain function pointer, so the lambdas given for it cannot capture anything.
struct FaultCase {
    const char* name;
    void (*set)(sdk::gma::Faults&);
};

class AdmobFaults : public AdStack, public ::testing::WithParamInterface<FaultCase> {};

// Whatever the SDK gets wrong about the reward, a watched ad pays exactly once and the slot reloads.
TEST_P(AdmobFaults, AWatchedRewardedAdPaysExactlyOnce) {
    BuildAndStart();
    // Comes after the start, so the first ad is preloaded before any fault is switched on.
    GetParam().set(GmaSim::settings.faults);
    // The second round shows that whatever blocks a double payment is reset for the next ad; a
    // guard that stayed set would pass the first round and pay 0 in the second.
    for (auto show : {0, 1}) {
        SCOPED_TRACE(show);
        ASSERT_TRUE(admob->HasRewardedAd(0));
        Counter reward, failed;
        NotificationSubscription closed(AdsController::FullScreenAd_Closed, [] {});
        admob->ShowRewardedAd(0, reward.callback(), failed.callback());
        Run(18);
        EXPECT_EQ(reward.calls, 1);
        EXPECT_EQ(failed.calls, 0);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        // Leaves time for the reload that the next round asserts before it shows.
        Run(2);
    }
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, AdmobFaults,
    ::testing::Values(FaultCase{"none", [](sdk::gma::Faults&) {}},
                      FaultCase{"doubleCallback", [](sdk::gma::Faults& f) { f.doubleCallback = true; }},
                      FaultCase{"rewardAfterClose", [](sdk::gma::Faults& f) { f.rewardAfterClose = true; }},
                      FaultCase{"both", [](sdk::gma::Faults& f) { f.doubleCallback = f.rewardAfterClose = true; }}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AdmobManagerTest, AnInterstitialClosedTwiceByTheSdkIsHandledOnce) {
    BuildAndStart();
    GmaSim::settings.faults.doubleCallback = true;
    Counter closed, fullScreenClosed;
    // Both notifications are counted, since a guard around one of them would still let the other
    // go out twice.
    NotificationSubscription a(AdsController::OnInterstitialClosedAction, closed.callback());
    NotificationSubscription b(AdsController::FullScreenAd_Closed, fullScreenClosed.callback());
    admob->ShowInterstitialAd(0);
    Run(7);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(fullScreenClosed.calls, 1);
    EXPECT_TRUE(admob->HasInterstitialAd(0));
}

// The player leaves the app from the ad and the SDK never reports the close.
TEST_F(AdmobManagerTest, AnAdWhoseCloseIsLostIsEndedOnceTheAppHasFocusAgain) {
    BuildAndStart();
    admob->Show_BannerAd(1);
    Run(1);
    // Both settings are needed: the player has to leave, and the close that belongs to that leave
    // has to be lost.
    GmaSim::settings.faults.loseCloseOnLeave = true;
    GmaSim::settings.player = sdk::gma::PlayerBehaviour::LeaveApp;
    Counter closed;
    NotificationSubscription subscription(AdsController::OnInterstitialClosedAction, closed.callback());
    admob->ShowInterstitialAd(0);
    Run(10);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_TRUE(admob->_bannerViews[1]->IsVisible());
    Run(1);
    // The app-open cooldown gets one more second to end; if it stayed active after a lost close,
    // it would never be released by the SDK.
    EXPECT_FALSE(controller->_appOpenCooldownActive);
    EXPECT_TRUE(admob->HasInterstitialAd(0));
    // And the next one shows and closes normally.
    GmaSim::settings.player = sdk::gma::PlayerBehaviour::WatchToEnd;
    // The first close started a cool-down, which is cleared so that it cannot stand in the way of
    // this show.
    controller->_admobManager->CoolDownTime_Temp = 0;
    admob->ShowInterstitialAd(0);
    Run(6);
    EXPECT_EQ(closed.calls, 2);
}

TEST_F(AdmobManagerTest, CallbacksAfterTheManagerIsGoneTouchNothingAndANewStackWorks) {
    BuildAndStart();
    Counter reward;
    admob->ShowRewardedAd(0, reward.callback(), {});
    Run(1);
    // The manager goes with the controller's object, as the empty reference further down confirms,
    // while the SDK still holds the running ad and its callbacks.
    engine::Destroy(controller->gameObject());
    Run(20);  // the ad closes, pays and is paid for while nothing of the stack is left
    EXPECT_EQ(reward.calls, 0);
    EXPECT_FALSE(admob);

    // Built in the same engine run, so anything static that the first stack left behind would show
    // up here.
    BuildAndStart();
    Counter second;
    admob->ShowRewardedAd(0, second.callback(), {});
    Run(18);
    EXPECT_EQ(second.calls, 1);
}

}  // namespace
}  // namespace ad_test
