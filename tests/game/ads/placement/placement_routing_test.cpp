// Which network serves each placement: MAX first or AdMob first, the remove-ads flag, the interstitial gate.
#include <functional>
#include <string>
#include <vector>

#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// Sets remote flags, cool-downs and the remove-ads preference, calls the wrapper, then checks
// which network responded. MAX banners are looked up in the simulation by unit id, AdMob banners
// in the manager's own per-slot flags.
bool MaxBannerShown(int slot) { return sdk::max::Simulation::BannerVisible(MaxBannerId(slot)); }
// A missing manager or a slot beyond the end of the list counts as not shown, so the index is
// never out of range.
bool AdmobBannerShown(const engine::Ref<AdmobManager>& admob, int slot) {
    return admob && slot < int(admob->_bannerShowing.size()) && admob->_bannerShowing[slot];
}

class PlacementRouting : public PlacementFixture {};

// The slot must be the one that show fills, since the test looks at that slot alone. None means
// that neither network may show a banner there.
struct BannerCase {
    const char* name;
    std::function<void(AdsWrapper&)> show;
    int slot;
    std::vector<const char*> flagsOn;
    enum { None, Max, Admob } expected;
};

// The order is not the same for every placement: with both flags on, the top right and top left
// banners go to MAX, while the adaptive one goes to AdMob and falls back to MAX when AdMob's flag
// is off.
TEST_F(PlacementRouting, EachBannerGoesToTheFirstNetworkWhoseFlagIsOn) {
    const BannerCase cases[] = {
        {"top right, both on", [](AdsWrapper& w) { w.ShowSmallBannerTopRight(); }, 0,
         {"ShowTopRightBanner_MAX", "ShowTopRightBanner_ADMOB"}, BannerCase::Max},
        {"top right, AdMob only", [](AdsWrapper& w) { w.ShowSmallBannerTopRight(); }, 0, {"ShowTopRightBanner_ADMOB"},
         BannerCase::Admob},
        {"top left, both on", [](AdsWrapper& w) { w.ShowSmallBannerTopLeft(); }, 1,
         {"ShowTopLeftBanner_MAX", "ShowTopLeftBanner_ADMOB"}, BannerCase::Max},
        {"medium rectangle, MAX only", [](AdsWrapper& w) { w.ShowMediumBannerBottomLeft(); }, 2,
         {"ShowBottomLeftMediumRect_MAX"}, BannerCase::Max},
        {"adaptive, both on", [](AdsWrapper& w) { w.ShowTopAdaptive(); }, 3,
         {"ShowAdatptiveTopBanner_ADMOB", "ShowAdatptiveTopBanner_MAX"}, BannerCase::Admob},
        {"adaptive, MAX only", [](AdsWrapper& w) { w.ShowTopAdaptive(); }, 3, {"ShowAdatptiveTopBanner_MAX"},
         BannerCase::Max},
        {"top left, no flag", [](AdsWrapper& w) { w.ShowSmallBannerTopLeft(); }, 1, {}, BannerCase::None},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one wrapper and one set of records, so flags left on by the previous row
        // have to be cleared.
        for (const char* key : kFlagKeys) SetRemote(key, "false");
        for (const char* key : c.flagsOn) FlagOn(key);
        c.show(*wrapper);
        eng.RunFor(1.5);  // the banner load
        // Both networks are checked in each row, so a banner shown by the two at once fails as
        // well.
        EXPECT_EQ(MaxBannerShown(c.slot), c.expected == BannerCase::Max);
        EXPECT_EQ(AdmobBannerShown(admobManager, c.slot), c.expected == BannerCase::Admob);
        // Slots 0, 1 and 3 come up again in later rows; a banner left visible would be taken for
        // the next row's result.
        wrapper->HideAllBanners();
        eng.RunFor(0.5);
        EXPECT_FALSE(MaxBannerShown(c.slot));
    }
}

TEST_F(PlacementRouting, TopBannersShowAllThreeTopSlotsAndHideThemAgain) {
    FlagOn("ShowTopRightBanner_MAX");
    FlagOn("ShowTopLeftBanner_MAX");
    FlagOn("ShowAdatptiveTopBanner_MAX");
    wrapper->ShowTopBanners();
    eng.RunFor(1.5);
    EXPECT_TRUE(MaxBannerShown(0));
    EXPECT_TRUE(MaxBannerShown(1));
    EXPECT_TRUE(MaxBannerShown(3));
    EXPECT_FALSE(MaxBannerShown(2));
    wrapper->HideTopBanners();
    eng.RunFor(0.5);
    EXPECT_FALSE(MaxBannerShown(0));
    EXPECT_FALSE(MaxBannerShown(1));
    EXPECT_FALSE(MaxBannerShown(3));
}

TEST_F(PlacementRouting, InterstitialGoesToMaxFirstAndNowhereOnceAdsAreRemoved) {
    FlagOn("ShowInterstitial_MAX");
    FlagOn("ShowInterstitial_ADMOB");
    wrapper->ShowInterstitial();
    eng.RunFor(0.5);
    EXPECT_EQ(MaxInterstitialShows(), 1);
    EXPECT_EQ(sdk::gma::Simulation::ShowsStarted(sdk::gma::AdFormat::Interstitial), 0);
    // Longer than the fixture's 5 s interstitial, so the ad is closed by the next attempt and
    // cannot be what holds the count at 1.
    eng.RunFor(10);  // watched and closed

    // The preference takes effect on the next call; no remote update or restart is needed.
    engine::Prefs().writeInt("AdsRemovedInit", 1);
    EXPECT_TRUE(wrapper->RemoveInterstitialAd());
    wrapper->ShowInterstitial();
    eng.RunFor(0.5);
    EXPECT_EQ(MaxInterstitialShows(), 1);
}

TEST_F(PlacementRouting, RemovedAdsLeaveBannersAndRewardedAdsAlone) {
    engine::Prefs().writeInt("AdsRemovedInit", 1);
    FlagOn("ShowTopLeftBanner_MAX");
    FlagOn("ShowReward_MAX");
    wrapper->ShowSmallBannerTopLeft();
    bool rewarded = false;
    wrapper->ShowRewardedAds([&] { rewarded = true; }, [] {});
    // The rewarded ad is watched for 10 s in the fixture, so 15 s leave time for loading delays
    // and the reward.
    eng.RunFor(15);
    EXPECT_TRUE(MaxBannerShown(1));
    EXPECT_TRUE(rewarded);
}

// The two remaining values are seconds of cool-down left on each network, and an adsRemovedInit of
// 1 stands for removed ads.
struct GateCase {
    const char* name;
    std::vector<const char*> flagsOn;
    bool maxUseCoolDown;
    float maxRemaining;
    bool admobUseCoolDown;
    float admobRemaining;
    int adsRemovedInit;
    bool expected;
};

// Just the first network with its flag on is asked. MAX with 12.5 s left closes the gate although
// AdMob is ready, and MAX's 30 s do not matter when its flag is off. A network with UseCoolDown
// off does not open the gate even at 0.
TEST_F(PlacementRouting, TheInterstitialGateAsksTheNetworkThatWouldServe) {
    const GateCase cases[] = {
        {"MAX ready", {"ShowInterstitial_MAX"}, true, 0, true, 0, 0, true},
        {"MAX cooling down, AdMob ready", {"ShowInterstitial_MAX", "ShowInterstitial_ADMOB"}, true, 12.5f, true, 0, 0, false},
        {"MAX without cool-down never passes", {"ShowInterstitial_MAX"}, false, 0, true, 0, 0, false},
        {"AdMob ready", {"ShowInterstitial_ADMOB"}, true, 30, true, 0, 0, true},
        {"AdMob cooling down", {"ShowInterstitial_ADMOB"}, true, 0, true, 3, 0, false},
        {"no network flag", {}, true, 0, true, 0, 0, false},
        {"ads removed", {"ShowInterstitial_MAX"}, true, 0, true, 0, 1, false},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : kFlagKeys) SetRemote(key, "false");
        for (const char* key : c.flagsOn) FlagOn(key);
        maxManager->UseCoolDown = c.maxUseCoolDown;
        // Written straight into the managers, and no frame runs before the check, so the cool-down
        // cannot tick down in between.
        maxManager->CoolDownTime_Temp = c.maxRemaining;
        admobManager->UseCoolDown = c.admobUseCoolDown;
        admobManager->CoolDownTime_Temp = c.admobRemaining;
        engine::Prefs().writeInt("AdsRemovedInit", c.adsRemovedInit);
        EXPECT_EQ(wrapper->CanShowInterstitialLoading(), c.expected);
    }
}

TEST_F(PlacementRouting, TheGateIsClosedWithoutTheAdController) {
    FlagOn("ShowInterstitial_MAX");
    // Both ad managers sit on the same object, so they go together with the controller.
    engine::Destroy(controller->gameObject());
    EXPECT_FALSE(wrapper->CanShowInterstitialLoading());
    wrapper->ShowInterstitial();  // skipped, no fault
    bool ran = false;
    wrapper->ShowInterstitialWithFillerLoading([&] { ran = true; });
    // No frame has run since the call: with the gate closed the action runs at once, so the game
    // goes on without an ad.
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace placement_test
