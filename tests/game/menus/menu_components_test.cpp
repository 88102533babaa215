// The small menu components: the rewarded-button readiness check, the ad-icon spinner and the
// marker pulse.
#include "game/core/ping_pong_pulse.h"
#include "game/menus/reward_ready_check.h"
#include "game/menus/rotate_ad_icon.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

// Runs three menu components on the fixture's engine and fake ad layer, moving time on with RunFor
// and then reading the scene. The readiness check polls ads.rewardedReady at intervals, while the
// spinner and the pulse change a transform over time. Expectations therefore sit just before and
// after a due moment, or allow a tolerance.
class Components : public menu_test::MenuTest {};

TEST_F(Components, ARewardedButtonStaysOffWithItsChildrenHiddenUntilAnAdIsReady) {
    auto& button = ButtonObject("WatchAd");
    auto& icon = Object("Icon", &button.gameObject());
    auto& label = Object("Label", &icon);
    auto& check = button.gameObject().AddComponent<RewardReadyCheck>();
    // Adding the component to an active object already starts it, so it is switched off and on
    // again to begin its wait with this interval.
    check.RecheckTime = 1.0f;
    check.SetEnabled(false);
    check.SetEnabled(true);
    EXPECT_FALSE(button.interactable);
    EXPECT_FALSE(icon.activeSelf());
    EXPECT_FALSE(label.activeSelf());
    // Label counts although it sits under Icon, and the exact number would also catch entries
    // collected twice by the two enablings.
    ASSERT_EQ(check.heirarchy.size(), 3u);

    engine::Time::timeScale = 0;  // the checks run in real time
    eng.RunFor(2.5);
    // Ready only after the check at 2 s has failed, so 2.9 s still shows the old state and 3.1 s
    // the new one.
    ads.rewardedReady = true;
    eng.RunFor(0.4);
    EXPECT_FALSE(button.interactable) << "the next check is at 3 s";
    eng.RunFor(0.2);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_TRUE(label.activeSelf());
}

TEST_F(Components, ADisabledReadinessCheckStopsChecking) {
    auto& button = ButtonObject("WatchAd");
    auto& check = button.gameObject().AddComponent<RewardReadyCheck>();
    check.RecheckTime = 0.5f;
    check.SetEnabled(false);
    check.SetEnabled(true);
    check.SetEnabled(false);
    ads.rewardedReady = true;
    eng.RunFor(2);
    EXPECT_FALSE(button.interactable);
}

TEST_F(Components, AButtonWithoutChildrenOnlyWaitsToBecomeInteractable) {
    auto& button = ButtonObject("WatchAd");
    // Set before the component exists, because its first check runs inside AddComponent and no
    // frame is stepped here.
    ads.rewardedReady = true;
    auto& check = button.gameObject().AddComponent<RewardReadyCheck>();
    EXPECT_TRUE(check.heirarchy.empty());
    EXPECT_TRUE(button.interactable);
}

TEST_F(Components, TheAdIconTurnsOnceEveryTwoSeconds) {
    auto& icon = Object("AdIcon");
    auto& spinner = Object("Spinner").AddComponent<rotateAdIcon>();
    spinner.uiElement = &icon;
    eng.Step();
    eng.RunFor(0.5);
    EXPECT_NEAR(icon.transform().localEulerAngles().z, 90.0f, 3.5f);  // within one frame of 3 degrees
    eng.RunFor(1.0);
    EXPECT_NEAR(icon.transform().localEulerAngles().z, 270.0f, 3.5f);  // within one frame of 3 degrees
    // At 180 degrees a second, 2.5 s makes 450 degrees, which reads as 90 after the wrap.
    eng.RunFor(1.0);
    EXPECT_NEAR(icon.transform().localEulerAngles().z, 90.0f, 3.5f);  // within one frame of 3 degrees
}

TEST_F(Components, APulseGrowsToItsPeakAndBackAndStopsWhereItIs) {
    auto& marker = Object("Marker");
    auto& pulse = marker.AddComponent<PingPongPulse>();
    pulse.PingPongTween();
    eng.RunFor(0.5);
    EXPECT_NEAR(marker.transform().localScale().x, 1.1f, 0.01f);
    eng.RunFor(0.5);
    EXPECT_NEAR(marker.transform().localScale().x, 1.0f, 0.01f);
    // Stops partway through the second growth, so the held scale is neither the base nor the peak.
    eng.RunFor(0.25);
    pulse.stopTween();
    const float held = marker.transform().localScale().x;
    EXPECT_GT(held, 1.02f);
    eng.RunFor(1);
    EXPECT_EQ(marker.transform().localScale().x, held);
    // A second start takes the enlarged scale as its base.
    pulse.PingPongTween();
    EXPECT_EQ(pulse.originalScale.x, held);
}

}  // namespace
