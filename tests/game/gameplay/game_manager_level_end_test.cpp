// The level end: completion of both modes with its timing, unlock and rewarded flag, the result
// panel's reward, the scene buttons with their coins and the interstitial after them, pause and fail.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;
using gmtest::LevelScene;

namespace {

// Plays levels to their end and checks what is shown, stored and paid. A level is started from
// stored values and, in cargo mode, boarded; CompleteLevel then writes the unlock and rewarded
// flag at once, while the finish effect and result panel follow on timers. Coins move only when a
// button leaves the panel, so the tests compare the stored coins before and after it. The panel
// stops game time, and the scene buttons must set it running again.
const std::string& ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

// Adds the drive to the finish that the cargo tests share; the animal tests go through their start
// cutscene instead.
class LevelEndTest : public GameManagerTest {
protected:
    // A cargo level driven to its finish: boarded, the countdown running.
    void DriveCargo(int level, int levels = 3) {
        // Truck index 1 is fixed here, which is why the tests look at body(1) and finish effect 1.
        StoreCargo(level, 1);
        Begin(LevelScene{.levels = levels});
        gm->CloseObjective();
        gm->EnableVehicleControl();
        // Boarding lasts one second; closing the objective before that would close nothing of the
        // in-truck one and leave the countdown held.
        eng.RunFor(1.1);
        gm->CloseObjective();
    }
    bool resultShown() const { return shown(gm->_completePanel); }
};

TEST_F(LevelEndTest, CompletingCargoLevelTwoUnlocksTheNextFlagsItAndPaysSixHundredPlusTheBonus) {
    // The stored counter is below the level played, so completing index 2 must raise it to 3.
    prefs().writeInt("CargoUnlockedLevel", 1);
    // Ten levels keep index 2 from being the last one, which would leave the counter alone.
    DriveCargo(2, 10);
    // The test skips PickGoods, so the load is switched on by hand to make its later removal
    // visible.
    cargoLoads->_CargolevelWiseData[2]->SetActive(true);  // loaded at the pick-up point
    gm->CompleteLevel();
    EXPECT_EQ(prefs().readInt("CargoUnlockedLevel"), 3);
    EXPECT_EQ(prefs().readInt("CargoRewardedLevel2"), 1);
    EXPECT_FALSE(prefs().contains("AnimalRewardedLevel2"));
    EXPECT_FLOAT_EQ(body(1).drag(), 5.0f);
    EXPECT_FALSE(shown(gm->_driveControls));
    EXPECT_TRUE(CountdownTimer::isStopped);
    EXPECT_TRUE(shown(gm->_fadeImg));

    // Fade, a second, the load goes; the finish effect shows and the result opens 5 s later.
    eng.RunFor(0.95);
    EXPECT_TRUE(shown(cargoLoads->_CargolevelWiseData[2]));
    eng.RunFor(0.1);
    EXPECT_FALSE(shown(cargoLoads->_CargolevelWiseData[2]));
    EXPECT_TRUE(shown(gm->_finishEffects[1]));
    EXPECT_FALSE(shown(gm->_finishEffects[0]));
    // The countdown is already stopped, so the value read here is the one the bonus is worked out
    // from.
    const float left = timer->timeRemaining;
    // This reaches 5.85 s after completion and the next step 6.05 s, on either side of the one
    // second plus five.
    eng.RunFor(4.8);
    EXPECT_FALSE(resultShown());
    eng.RunFor(0.2);
    ASSERT_TRUE(resultShown());
    // The bonus is one coin for each whole second left, with the fraction cut off: 241.9 s would
    // pay 241.
    const int bonus = static_cast<int>(left);
    // The level reward grows by 200 with each level index: 200 for 0, 400 for 1 and 600 for 2.
    EXPECT_EQ(gm->_levelRewardText->text, "600 $");
    EXPECT_EQ(gm->_bonusRewardText->text, std::to_string(bonus) + " $");
    EXPECT_EQ(gm->_totalRewardText->text, std::to_string(600 + bonus) + " $");
    EXPECT_EQ(gm->_totalReward, 600 + bonus);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(gm->_backgroundSound->isPlaying());
    EXPECT_TRUE(gm->_completionMusic->isPlaying());
    EXPECT_EQ(prefs().readInt("CoinsData"), 0) << "nothing is credited before the panel is left";
    EXPECT_GE(ads.count("ShowMediumBannerBottomLeft"), 1);
}

TEST_F(LevelEndTest, AnimalLevelOneRunsItsEightSecondEndCutsceneBeforeTheFinishEffect) {
    StoreAnimal(1, 2);
    Begin();
    eng.RunFor(4.1);  // the start cutscene
    ASSERT_TRUE(shown(inTruckLoad(2, 1)));
    // The truck offer opened after the cutscene is declined, so truck 2 and its load stay in
    // place.
    gm->ClosePopup();
    gm->CompleteLevel();
    EXPECT_EQ(prefs().readInt("AnimalUnlockedLevel"), 2);
    EXPECT_EQ(prefs().readInt("AnimalRewardedLevel1"), 1);
    EXPECT_FALSE(shown(inTruckLoad(2, 1)));
    EXPECT_TRUE(shown(gm->animalEndCutscenes[1]));
    // The cutscene is checked at 7.9 s and 8.1 s; the panel, five seconds after the effect, at
    // 12.9 s and 13.1 s.
    eng.RunFor(7.9);
    EXPECT_FALSE(shown(gm->_finishEffects[2]));
    eng.RunFor(0.2);
    EXPECT_FALSE(shown(gm->animalEndCutscenes[1]));
    EXPECT_TRUE(shown(gm->_finishEffects[2]));
    eng.RunFor(4.8);
    EXPECT_FALSE(resultShown());
    eng.RunFor(0.2);
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(gm->_levelRewardText->text, "400 $");
}

TEST_F(LevelEndTest, AnAnimalLevelWithoutAnEndCutsceneGoesStraightToTheFinishEffect) {
    StoreAnimal(0, 0);
    Begin();
    eng.RunFor(4.1);
    gm->CompleteLevel();
    EXPECT_FALSE(shown(inTruckLoad(0, 0)));
    // Checked without stepping the clock: with no cutscene to wait for, the effect shows within
    // the CompleteLevel call.
    EXPECT_TRUE(shown(gm->_finishEffects[0]));
    eng.RunFor(5.1);
    EXPECT_TRUE(resultShown());
}

TEST_F(LevelEndTest, TheLastLevelKeepsItsUnlockCounterAndNextCreditsOnceAndGoesToTheMainMenu) {
    prefs().writeInt("CoinsData", 100);
    prefs().writeInt("CargoUnlockedLevel", 2);
    // The scene has three levels by default, so index 2 is the last and there is no level 3 to
    // unlock or move on to.
    DriveCargo(2);
    gm->CompleteLevel();
    EXPECT_EQ(prefs().readInt("CargoUnlockedLevel"), 2);
    eng.RunFor(6.1);
    ASSERT_TRUE(resultShown());
    // Kept before the button is pressed, since the same sum is compared again after the second
    // tap.
    const int total = gm->_totalReward;
    gm->AllButtonsBehaviour("Next");
    EXPECT_EQ(prefs().readInt("CoinsData"), 100 + total);
    EXPECT_EQ(gm->_coinsText[0]->text, std::to_string(100 + total));
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 2);
    EXPECT_EQ(gm->_loadingPanel->_sceneName, "MainMenu");
    EXPECT_TRUE(gm->_loadingPanel->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    gm->OnButtonPressed("Next");  // a second tap before the scene goes
    EXPECT_EQ(prefs().readInt("CoinsData"), 100 + total) << "one result panel pays once";
}

TEST_F(LevelEndTest, NextOnAnEarlierLevelCreditsTheRewardAndReloadsThisSceneForTheNextLevel) {
    DriveCargo(0);
    gm->CompleteLevel();
    eng.RunFor(6.1);
    gm->AllButtonsBehaviour("Next");
    EXPECT_EQ(prefs().readInt("CoinsData"), gm->_totalReward);
    // Next moves the stored level from 0 to 1, and the reloaded scene starts from that value.
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 1);
    EXPECT_EQ(gm->_loadingPanel->_sceneName, ActiveScene());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(LevelEndTest, AfterASceneButtonTheInterstitialComesOneAndAHalfSecondsOfRealTimeLater) {
    for (const char* button : {"Restart", "Next", "Home"}) {
        SCOPED_TRACE(button);
        // Each button needs its own finished level, because a press leaves the result panel and
        // starts the scene change.
        RestartEngine();
        LevelAds::Install(&ads);
        ads.calls.clear();
        DriveCargo(0);
        gm->CompleteLevel();
        eng.RunFor(6.1);
        // The scene start may have asked for an interstitial already, so the check counts from
        // here.
        const int before = ads.count("ShowInterstitial");
        gm->AllButtonsBehaviour(button);
        engine::Time::timeScale = 0.0f;  // real time runs on whatever the game does
        // The two checks fall at 1.45 s and 1.55 s, around the delay of 1.5 s.
        eng.RunFor(1.45);
        EXPECT_EQ(ads.count("ShowInterstitial"), before);
        eng.RunFor(0.1);
        EXPECT_EQ(ads.count("ShowInterstitial"), before + 1);
        EXPECT_GE(ads.count("HideMediumBannerBottomLeft"), 2);
    }
}

TEST_F(LevelEndTest, RestartCreditsNothingAndReloadsThisScene) {
    DriveCargo(1);
    gm->CompleteLevel();
    eng.RunFor(6.1);
    // With a total of zero, unchanged coins would not show that Restart withholds the reward.
    ASSERT_GT(gm->_totalReward, 0);
    gm->AllButtonsBehaviour("Restart");
    EXPECT_EQ(prefs().readInt("CoinsData"), 0);
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 1);
    EXPECT_EQ(gm->_loadingPanel->_sceneName, ActiveScene());
    EXPECT_TRUE(gm->_loadingPanel->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(LevelEndTest, HomeCreditsTheRewardAndGoesToTheMainMenu) {
    DriveCargo(1);
    gm->CompleteLevel();
    eng.RunFor(6.1);
    gm->AllButtonsBehaviour("Home");
    EXPECT_EQ(prefs().readInt("CoinsData"), gm->_totalReward);
    EXPECT_EQ(gm->_loadingPanel->_sceneName, "MainMenu");
    // Home pays like Next but leaves the stored level at the one just played.
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 1);
}

TEST_F(LevelEndTest, PauseHoldsTheGameAndResumeLetsItGo) {
    DriveCargo(0);
    // Cleared so that the comparisons below cover the exact calls of one button, in their order.
    ads.calls.clear();
    gm->AllButtonsBehaviour("Pause");
    EXPECT_TRUE(CountdownTimer::isPaused);
    EXPECT_FALSE(shown(gm->_driveControls));
    EXPECT_TRUE(shown(gm->_pausePanel));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowInterstitialWithFillerLoading", "ShowMediumBannerBottomLeft",
                                                   "StopRuntimeCommercial"}));
    ads.calls.clear();
    gm->AllButtonsBehaviour("Resume");
    EXPECT_FALSE(CountdownTimer::isPaused);
    EXPECT_FALSE(shown(gm->_pausePanel));
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"HideMediumBannerBottomLeft", "ShowInterstitialWithFillerLoading",
                                                   "StartRuntimeCommercial"}));
    ads.calls.clear();
    // The two entry points accept different names: Jump means nothing to the first, and Pause is
    // not handled by the second.
    gm->AllButtonsBehaviour("Jump");
    gm->OnButtonPressed("Pause");
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(LevelEndTest, AFailureShowsTheFailPanelAndWritesNothing) {
    DriveCargo(1);
    gm->OnButtonPressed("Fail");
    EXPECT_TRUE(shown(gm->_failPanel));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(prefs().contains("CargoRewardedLevel1"));
    EXPECT_FALSE(prefs().contains("CargoUnlockedLevel"));
    // Leaving through Home credits the panel's total on a win; after a failure there is nothing to
    // credit.
    gm->AllButtonsBehaviour("Home");
    EXPECT_EQ(prefs().readInt("CoinsData"), 0);
}

}  // namespace
