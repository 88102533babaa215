// The full-screen slot helper of the AdMob manager, for each format: loads in flight, and answers
// that come after the slots were set up again or after their owner went.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/ads/ad_slots.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/simulation.h"
#include "tests/support/engine_fixture.h"

namespace {

using sdk::gma::AdFormat;
using GmaSim = sdk::gma::Simulation;

struct Unit {
    std::string ANDROID, IOS;
};

template <class Ad>
constexpr AdFormat FormatOf() {
    if constexpr (std::is_same_v<Ad, sdk::gma::InterstitialAd>) return AdFormat::Interstitial;
    if constexpr (std::is_same_v<Ad, sdk::gma::RewardedAd>) return AdFormat::Rewarded;
    if constexpr (std::is_same_v<Ad, sdk::gma::RewardedInterstitialAd>) return AdFormat::RewardedInterstitial;
    return AdFormat::AppOpen;
}

template <class Ad>
class HeldAdSlotsTest : public testsupport::EngineTest {
protected:
    HeldAdSlotsTest() {
        engine::Debug::SetEchoToStderr(false);
        GmaSim::EnsureDefaultsLoaded();  // now, so the first load keeps the fill set below
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        GmaSim::settings.fill[FormatOf<Ad>()] = true;
        slots.SetUp(std::vector<Unit>{{" unit-0 ", ""}}, 1, false, "test-unit");
    }

    typename HeldAdSlots<Ad>::LoadSteps Steps() {
        return {[this](int, const std::shared_ptr<Ad>&) { ++loaded; }, [this](int, const sdk::gma::LoadAdError*) { ++failed; }};
    }
    // Ads of this format the SDK still has loaded for someone.
    static size_t LiveAds() { return GmaSim::State()["fullScreen"].size(); }
    // Longer than any simulated load latency.
    void RunUntilAnswered() { eng.RunFor(5.0); }

    engine::GameObject& owner = engine::GameObject::Create("SlotOwner");
    std::vector<std::string> ids;
    std::vector<std::shared_ptr<Ad>> ads;
    std::vector<bool> loading;
    HeldAdSlots<Ad> slots{owner, ids, ads, loading};
    int loaded = 0, failed = 0;
};

using Formats = ::testing::Types<sdk::gma::InterstitialAd, sdk::gma::RewardedAd, sdk::gma::RewardedInterstitialAd,
                                 sdk::gma::AppOpenAd>;
TYPED_TEST_SUITE(HeldAdSlotsTest, Formats);

TYPED_TEST(HeldAdSlotsTest, ASecondLoadIsRefusedWhileOneIsInFlightOrAnAdIsHeldAndAllowedAfterAFailure) {
    const AdFormat format = FormatOf<TypeParam>();
    EXPECT_EQ(this->ids[0], "unit-0");
    ASSERT_TRUE(this->slots.Load(0, true, this->Steps()));
    EXPECT_FALSE(this->slots.Load(0, true, this->Steps()));  // in flight
    this->RunUntilAnswered();
    EXPECT_EQ(this->loaded, 1);
    EXPECT_TRUE(this->slots.CanShow(0));
    EXPECT_FALSE(this->slots.Load(0, true, this->Steps()));  // held
    EXPECT_EQ(GmaSim::LoadRequests(format), 1);

    // A held ad that was dropped clears the flag; the next load fails and clears it too.
    EXPECT_TRUE(this->slots.Destroy(0));
    this->loading[0] = false;
    GmaSim::SetNextLoadError(format, "No fill.");
    ASSERT_TRUE(this->slots.Load(0, true, this->Steps()));
    this->RunUntilAnswered();
    EXPECT_EQ(this->failed, 1);
    EXPECT_FALSE(this->loading[0]);
    EXPECT_TRUE(this->slots.Load(0, true, this->Steps()));
}

TYPED_TEST(HeldAdSlotsTest, AnAnswerToSlotsSetUpAgainSinceIsDroppedAndItsAdNotKept) {
    ASSERT_TRUE(this->slots.Load(0, true, this->Steps()));
    // Set up again with two units: the old request belongs to slots that are gone.
    this->slots.SetUp(std::vector<Unit>{{"unit-0", ""}, {"unit-1", ""}}, 2, false, "test-unit");
    this->RunUntilAnswered();
    EXPECT_EQ(this->loaded + this->failed, 0);
    EXPECT_FALSE(this->slots.Holds(0));
    EXPECT_FALSE(this->loading[0]);
    EXPECT_EQ(this->LiveAds(), 0u);

    // The new slots load as usual.
    ASSERT_TRUE(this->slots.Load(1, true, this->Steps()));
    this->RunUntilAnswered();
    EXPECT_EQ(this->loaded, 1);
    EXPECT_TRUE(this->slots.Holds(1));
}

TYPED_TEST(HeldAdSlotsTest, AnAnswerAfterTheOwnerIsDestroyedRunsNoStepAndKeepsNoAd) {
    ASSERT_TRUE(this->slots.Load(0, true, this->Steps()));
    engine::Destroy(this->owner);
    this->RunUntilAnswered();
    EXPECT_EQ(this->loaded + this->failed, 0);
    EXPECT_FALSE(this->slots.Holds(0));
    EXPECT_EQ(this->LiveAds(), 0u);
}

}  // namespace
