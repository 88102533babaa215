// One placement layer for the whole run: a later copy goes, the first keeps its screens and subscriptions.
#include "engine/operations.h"
#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// These tests compare listener counts on static notifications, which outlive any single wrapper,
// before and after a wrapper is copied, disabled or destroyed. A subscription left behind shows up
// as a wrong count or as a routine that starts when it should not.
class AdsWrapperInstance : public PlacementFixture {};

TEST_F(AdsWrapperInstance, ALaterCopyIsDestroyedAndTheFirstKeepsServing) {
    // SetUp has already built the first wrapper, so both counts include its subscriptions; equal
    // counts later mean the copy left none behind.
    const size_t closedListeners = AdsController::OnInterstitialClosedAction.size();
    const size_t updatedListeners = FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.size();
    AddPlacementServices(*holder_, *canvasPlugin_);  // as a second Bootstrap would
    eng.Step();
    EXPECT_EQ(AdsWrapper::GetInstance(), wrapper);
    EXPECT_EQ(AdsController::OnInterstitialClosedAction.size(), closedListeners);
    EXPECT_EQ(FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.size(), updatedListeners);
    // The play-script operations still reach the first wrapper and its own screens.
    EXPECT_EQ(engine::Operations::Call("AdsWrapper.ShowAdNotAvailable", {}), "");
    EXPECT_TRUE(Active(wrapper->adNotAvailable));
}

TEST_F(AdsWrapperInstance, ADisabledWrapperLetsGoOfItsNotifications) {
    const size_t closedListeners = AdsController::OnInterstitialClosedAction.size();
    wrapper->SetEnabled(false);
    EXPECT_EQ(AdsController::OnInterstitialClosedAction.size(), closedListeners - 1);
    // Scene 3 is one where the notification does start the routine, as the second Invoke proves,
    // so the first staying idle is due to the disabled wrapper.
    EnterScene(3);
    AdsController::OnInterstitialClosedAction.Invoke();
    EXPECT_FALSE(wrapper->runtimeInterstitial.running());
    wrapper->SetEnabled(true);
    AdsController::OnInterstitialClosedAction.Invoke();
    EXPECT_TRUE(wrapper->runtimeInterstitial.running());
}

TEST_F(AdsWrapperInstance, AWrapperDestroyedWithItsRoutinesRunningTouchesNothingLater) {
    // With this flag on the interstitial gate is open, so the action waits behind the filler; with
    // a closed gate it would run at once.
    FlagOn("ShowInterstitial_MAX");
    int ran = 0;
    wrapper->ShowInterstitialWithFillerLoading([&] { ++ran; });
    wrapper->ShowAdNotAvailable();
    engine::Destroy(wrapper->gameObject());
    AdsController::OnInterstitialClosedAction.Invoke();
    FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Invoke();
    eng.RunFor(5);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(wrapper);
}

}  // namespace
}  // namespace placement_test
