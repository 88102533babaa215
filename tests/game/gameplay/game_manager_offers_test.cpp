// The level's rewarded offers: the shuffled truck offer and the swap, the double reward paid once,
// the level skip, the early unlock, the music switch, and the interstitial countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;
using gmtest::LevelScene;

namespace {

// Exercises the offers a player can take for a rewarded ad, with a fake ad layer whose answers the
// tests give by hand. Asking for an ad leaves a request open, and the payout, skip, unlock or
// music switch happens when the test calls Reward; the truck swap is the exception and is done at
// once. The reward tests start from an open result panel, where the double and the single payout
// share one guard, so whichever comes first shuts out the other. The interstitial countdown is
// stepped frame by frame in game time.
class OffersTest : public GameManagerTest {
protected:
    // An animal level past its start: the offer open, the truck driving.
    void StartAnimal(int level, int truckIndex, int levels = 3) {
        StoreAnimal(level, truckIndex);
        // A start cutscene of zero length lets the offer open during Begin, with no waiting in the
        // tests.
        Begin(LevelScene{.levels = levels, .animalStartSeconds = 0});
    }
    // The result panel of a level whose total is `total`.
    void ResultPanel(int level, float timeLeft) {
        // Truck 0 is never boarded here, so the time set below stays as it is until the level is
        // completed.
        StoreCargo(level, 0);
        Begin();
        timer->timeRemaining = timeLeft;  // the countdown holds until boarding
        gm->CompleteLevel();
        // The result opens six seconds after completion; 6.1 s is just past it.
        eng.RunFor(6.1);
        ASSERT_TRUE(shown(gm->_completePanel));
    }
};

TEST_F(OffersTest, ThreeOffersShowEveryTruckOnceInARandomOrderAndTheFourthReshuffles) {
    std::set<std::vector<int>> orders;
    // Three trucks have six possible orders. If they come up equally often, 40 runs seeing only
    // one or two of them is next to impossible, so the check after the loop does not fail by
    // chance.
    for (int run = 0; run < 40; ++run) {
        RestartEngine();
        LevelAds::Install(&ads);
        StartAnimal(0, 0);
        std::vector<int> offered;
        for (int i = 0; i < 3; ++i) {
            // The start has already made the first offer; asking again would replace it.
            if (i > 0) gm->ShowRandomVehiclePopup();
            offered.push_back(gm->selectedVehicleIndex);
            EXPECT_EQ(gm->vehicleDisplayImage->sprite, "truck" + std::to_string(gm->selectedVehicleIndex));
            gm->SelectVehicleWithReward();
        }
        // The offers are sorted in a copy, because the original sequence is what tells one order
        // from another.
        std::vector<int> sorted = offered;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2})) << "none repeated within one order";
        orders.insert(offered);
        // The index names the offer being shown and has moved past it once the offer is accepted,
        // so three accepted offers leave it at 3, the end of the order.
        EXPECT_EQ(gm->shuffleIndex, 3);
        gm->ShowRandomVehiclePopup();
        EXPECT_EQ(gm->shuffleIndex, 0) << "the fourth offer starts a new order";
        EXPECT_EQ(gm->selectedVehicleIndex, gm->vehicleShuffle[0]);
    }
    EXPECT_GT(orders.size(), 2u) << "the order is shuffled, not fixed";
}

TEST_F(OffersTest, AcceptingTruckTwoInAnimalLevelThreeSwapsTruckAndLoad) {
    // Level index 3 needs a fourth level in the scene, one more than the default.
    StartAnimal(3, 0, 4);
    ASSERT_TRUE(shown(inTruckLoad(0, 3)));
    // The offer is random, so the test sets the truck itself; accepting uses whatever index stands
    // here.
    gm->selectedVehicleIndex = 2;
    gm->SelectVehicleWithReward();
    EXPECT_EQ(ads.count("ShowRewardedAds"), 1);
    EXPECT_FALSE(shown(gm->_vehiclePopupPanel));
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_FALSE(truck(0).activeSelf());
    EXPECT_FALSE(shown(inTruckLoad(0, 3)));
    // The truck left behind also stops interpolating, and the new one takes that over below.
    EXPECT_EQ(body(0).interpolation(), engine::RigidbodyInterpolation::None);
    EXPECT_TRUE(truck(2).activeSelf());
    EXPECT_EQ(truck(2).transform().position().x, 30.0f);
    // A swapped-in truck is put on the animal mode's start point at z 100, not the cargo one at
    // 200.
    EXPECT_EQ(truck(2).transform().position().z, 100.0f);
    EXPECT_TRUE(shown(inTruckLoad(2, 3)));
    EXPECT_TRUE(engineOn(2));
    EXPECT_TRUE(shown(info(2).Driver));
    EXPECT_EQ(body(2).interpolation(), engine::RigidbodyInterpolation::Interpolate);
    // The camera takes the new truck's own row, 2.6 high here against 2.5 for truck 1.
    EXPECT_FLOAT_EQ(camera->height, 2.6f);
    EXPECT_EQ(camera->target(), &truck(2));
    EXPECT_EQ(prefs().readInt("CurrentVehicle"), 2);
    EXPECT_EQ(gm->currentTruck, 2);
    // Accepting the offer begins the drive, just as closing it does, so the commercial starts
    // once.
    EXPECT_EQ(ads.count("StartRuntimeCommercial"), 1);
    // The ad's outcome changes nothing: the swap is done.
    ads.Reward();
    EXPECT_TRUE(truck(2).activeSelf());
}

TEST_F(OffersTest, ASwapToATruckThatDoesNotExistIsRefusedAndStoresNothing) {
    StartAnimal(1, 1);
    // Three trucks give indices 0 to 2. The refusal must come before the old truck is hidden or
    // the index stored, or the player would be left with no truck.
    gm->SpawnVehicleByIndex(5);
    EXPECT_TRUE(shown(gm->_driveControls)) << "the player can drive on";
    EXPECT_TRUE(truck(1).activeSelf());
    EXPECT_EQ(prefs().readInt("CurrentVehicle"), 1);
}

TEST_F(OffersTest, ClosingTheOfferKeepsTheTruckAndStartsTheDrive) {
    StartAnimal(0, 1);
    gm->ClosePopup();
    EXPECT_FALSE(shown(gm->_vehiclePopupPanel));
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_TRUE(truck(1).activeSelf());
    EXPECT_EQ(ads.count("StartRuntimeCommercial"), 1);
}

TEST_F(OffersTest, TheDoubleRewardOf841Pays1682OnceAndNextAddsNothing) {
    prefs().writeInt("CoinsData", 1000);
    ResultPanel(2, 241.9f);
    // Level index 2 pays 600 and 241.9 s left pay 241, which makes 841.
    ASSERT_EQ(gm->_totalReward, 841);
    gm->ClaimDoubleReward();
    ads.Reward();
    // 1000 + 2 x 841 = 2682.
    EXPECT_EQ(prefs().readInt("CoinsData"), 2682);
    EXPECT_EQ(gm->_coinsText[0]->text, "2682");
    EXPECT_TRUE(gm->_ClaimedDouble);
    EXPECT_FALSE(gm->_DoubleRewardBtn->interactable);
    // Both buttons of the offer are switched off, so neither invites a second claim.
    EXPECT_FALSE(innerDoubleButton->interactable);
    gm->ClaimDoubleReward();
    EXPECT_TRUE(ads.open.empty()) << "no second ad for a reward already paid";
    gm->AllButtonsBehaviour("Next");
    EXPECT_EQ(prefs().readInt("CoinsData"), 2682);
}

TEST_F(OffersTest, ASecondRewardOfTheDoubleOfferPaysNothing) {
    ResultPanel(0, 0.0f);
    ASSERT_EQ(gm->_totalReward, 200);
    gm->ClaimDoubleReward();
    gm->ClaimDoubleReward();  // tapped twice before the first ad came back
    // The guard is set when a reward is paid, not when the ad is asked for, so both requests are
    // open.
    ASSERT_EQ(ads.open.size(), 2u);
    ads.Reward();
    ads.Reward();
    // The first answer pays 2 x 200; the second finds the reward already paid.
    EXPECT_EQ(prefs().readInt("CoinsData"), 400);
    gm->AllButtonsBehaviour("Home");
    EXPECT_EQ(prefs().readInt("CoinsData"), 400);
}

TEST_F(OffersTest, ADoubleRewardAfterTheSingleRewardWasCreditedPaysNothing) {
    ResultPanel(0, 0.0f);
    gm->ClaimDoubleReward();
    gm->OnButtonPressed("Next");  // credits 200
    // The ad was asked for before Next, but its answer arrives after the single reward and must
    // add nothing to it.
    ads.Reward();
    EXPECT_EQ(prefs().readInt("CoinsData"), 200);
}

TEST_F(OffersTest, ADoubleRewardThatCannotShowAnAdShowsItsPanelAndPaysNothing) {
    ResultPanel(0, 0.0f);
    gm->ClaimDoubleReward();
    // An ad can fail in three ways: no connection, no ad to show, or no ad layer at all. Each
    // leaves the coins alone.
    ads.NoInternet();
    EXPECT_TRUE(shown(gm->_noInternetPanel));
    gm->ClaimDoubleReward();
    ads.NotAvailable();
    EXPECT_TRUE(shown(gm->_noAdPanel));
    EXPECT_EQ(prefs().readInt("CoinsData"), 0);
    // The offer stays open after a failed ad, so the player can try again.
    EXPECT_TRUE(gm->_DoubleRewardBtn->interactable);
    ads.present = false;
    gm->ClaimDoubleReward();
    EXPECT_TRUE(ads.open.empty());
}

TEST_F(OffersTest, SkippingALevelMovesCurrentLevelOnAndReloadsThisScene) {
    StartAnimal(0, 0);
    engine::Time::timeScale = 0.0f;  // from the pause panel
    gm->SkipLevel();
    ads.Reward();
    // Skipping moves the stored level from 0 to 1 but writes neither an unlock nor a rewarded
    // flag.
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 1);
    EXPECT_EQ(gm->_loadingPanel->_sceneName, engine::SceneManager::GetActiveScene().name());
    EXPECT_TRUE(gm->_loadingPanel->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(prefs().contains("AnimalUnlockedLevel")) << "a skipped level is not completed";
    EXPECT_FALSE(prefs().contains("AnimalRewardedLevel0"));
}

TEST_F(OffersTest, SkippingTheLastLevelGoesToTheMainMenuAtFullSpeed) {
    StartAnimal(2, 0);
    // The fail panel stops game time, and skipping from it has to start time again.
    gm->OnButtonPressed("Fail");
    ASSERT_EQ(engine::Time::timeScale, 0.0f);
    gm->SkipLevel();
    ads.Reward();
    EXPECT_EQ(gm->_loadingPanel->_sceneName, "MainMenu");
    EXPECT_TRUE(gm->_loadingPanel->gameObject().activeSelf());
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 2);
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "else the loading panel never finishes";
}

TEST_F(OffersTest, AnEarlyUnlockFlagsTheLevelOfTheCurrentModeOnlyInTheRewardCallback) {
    StartAnimal(0, 0);
    // Level 6 is not among the three of this scene: the flag is stored by number, under the
    // current mode's key.
    gm->OnLevelUnlockReward(6);
    EXPECT_FALSE(prefs().contains("AnimalRewardedLevel6"));
    ads.Reward();
    EXPECT_EQ(prefs().readInt("AnimalRewardedLevel6"), 1);
    EXPECT_FALSE(prefs().contains("CargoRewardedLevel6"));
    ads.present = false;  // it reaches the ad layer on demand
    gm->OnLevelUnlockReward(7);
    ads.NotAvailable();
    EXPECT_TRUE(shown(gm->_noAdPanel));
    EXPECT_FALSE(prefs().contains("AnimalRewardedLevel7"));
}

TEST_F(OffersTest, TheMusicButtonPausesAndPlaysTheLevelMusicForAnAd) {
    StartAnimal(0, 0);
    ASSERT_TRUE(gm->_backgroundSound->isPlaying());
    gm->ToggleMusic();
    EXPECT_TRUE(gm->_backgroundSound->isPlaying()) << "nothing before the reward";
    // Each switch costs one ad: the first reward pauses the music and the second plays it again.
    ads.Reward();
    EXPECT_FALSE(gm->_backgroundSound->isPlaying());
    gm->ToggleMusic();
    ads.Reward();
    EXPECT_TRUE(gm->_backgroundSound->isPlaying());
}

TEST_F(OffersTest, TheInterstitialCountdownCountsFiveToOneInGameTimeThenReleasesTheButtons) {
    StartAnimal(0, 0);
    gm->ClosePopup();
    // Both buttons are held down beforehand, so that their release at the end can be seen.
    gm->_raceButton->Press();
    gm->_rightButton->Press();
    // The start has asked for an interstitial of its own; without clearing, the loop below would
    // end before its first frame.
    ads.calls.clear();
    gm->ShowGpInterstitial();
    EXPECT_TRUE(shown(gm->_adPanelPopup));
    EXPECT_TRUE(gm->_beep->isPlaying());
    std::vector<std::string> texts{gm->_countdownText->text};
    int frames = 0;
    // The frame limit ends the loop if the ad is never asked for.
    while (ads.count("ShowInterstitial") == 0 && frames < 400) {
        EXPECT_TRUE(gm->_raceButton->pressed);
        eng.Step();
        ++frames;
        // Only changes are recorded, so the list shows the order of the numbers and not how long
        // each one stood.
        if (texts.back() != gm->_countdownText->text) texts.push_back(gm->_countdownText->text);
    }
    EXPECT_NEAR(frames, 300, 2) << "five seconds of 1/60 s frames";
    // The last step crosses zero and shows it while the ad is asked for.
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(gm->_Fillbar->fillAmount(), 0.0f);
    EXPECT_FALSE(gm->_beep->isPlaying());
    EXPECT_FALSE(gm->_raceButton->pressed);
    EXPECT_FALSE(gm->_rightButton->pressed);
    EXPECT_TRUE(shown(gm->_adPanelPopup));
    engine::Time::timeScale = 0.0f;  // the ad pauses the game; the panel still goes
    // The panel closes on real time, about half a second after the ad, so a stopped game cannot
    // keep it on screen.
    eng.RunFor(0.55);
    EXPECT_FALSE(shown(gm->_adPanelPopup));
    EXPECT_EQ(gm->_countdownText->text, "");
    EXPECT_EQ(gm->_Fillbar->fillAmount(), 0.0f);
}

TEST_F(OffersTest, TheInterstitialCountdownHoldsWhileTheGameIsPaused) {
    StartAnimal(0, 0);
    gm->ShowGpInterstitial();
    engine::Time::timeScale = 0.0f;
    // Ten seconds is twice the countdown's length, so a count running on real time would have
    // finished.
    eng.RunFor(10.0);
    EXPECT_EQ(ads.count("ShowInterstitial"), 1) << "only the start routine's";
    EXPECT_EQ(gm->_countdownText->text, "5");
}

}  // namespace
