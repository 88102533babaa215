// The animal mode's cutscenes: the start cutscene and its rewarded skip, and the mid cutscenes with
// their timings, drag, controls, countdown and the weather they hide and bring back.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;
using gmtest::LevelScene;

namespace {

// The fixture's start cutscene lasts 4 s, so 3.9 s and 4.1 s after the first frame lie on either
// side of its end. What the end brings is checked as one group: load, camera, offer, sound,
// engine, countdown, weather and interstitial.
TEST_F(GameManagerTest, TheStartCutsceneEndsInTheTruckOfferWithTheLoadTheEngineAndAnInterstitial) {
    StoreAnimal(1, 2, 3);
    // The weather chosen in the store is 3, and this key belongs to that same number; the rain is
    // expected only once the cutscene has ended.
    prefs().writeInt("WeatherMode3", 1);
    Begin();
    EXPECT_FALSE(gm->_backgroundSound->isPlaying());
    EXPECT_FALSE(shown(gm->_driveControls));
    eng.RunFor(3.9);
    EXPECT_TRUE(shown(gm->animalStartCutscenes[1]));
    EXPECT_FALSE(shown(gm->_vehiclePopupPanel));
    EXPECT_EQ(ads.count("ShowInterstitial"), 0);
    eng.RunFor(0.2);
    EXPECT_FALSE(shown(gm->animalStartCutscenes[1]));
    EXPECT_FALSE(shown(gm->_skipStartCutsceneButton));
    EXPECT_TRUE(shown(inTruckLoad(2, 1)));
    EXPECT_TRUE(cameraShown());
    EXPECT_TRUE(shown(gm->_vehiclePopupPanel));
    EXPECT_TRUE(gm->_backgroundSound->isPlaying());
    EXPECT_TRUE(shown(info(2).Driver));
    EXPECT_TRUE(engineOn(2));
    EXPECT_FALSE(CountdownTimer::isPaused);
    EXPECT_TRUE(gm->isRain) << "the stored weather";
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);
    EXPECT_FALSE(shown(gm->_driveControls)) << "the offer's close or accept shows them";
}

TEST_F(GameManagerTest, AnAnimalLevelWithoutAStartCutsceneOpensTheOfferOnTheFirstFrame) {
    StoreAnimal(0, 0);
    // A length of 0 makes the fixture leave the start cutscene lists empty, so the single step
    // inside Begin already reaches the offer and its interstitial.
    Begin(LevelScene{.animalStartSeconds = 0});
    EXPECT_TRUE(shown(gm->_vehiclePopupPanel));
    EXPECT_FALSE(shown(gm->_skipStartCutsceneButton));
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);
}

TEST_F(GameManagerTest, SkippingTheStartCutsceneOpensTheOfferAndLeavesTheCountdownAndInterstitialOut) {
    StoreAnimal(2, 1, 2);
    prefs().writeInt("WeatherMode2", 1);
    Begin();
    eng.RunFor(1.0);
    gm->SkipStartCutscene();
    ASSERT_EQ(ads.open.size(), 1u);
    EXPECT_TRUE(shown(gm->animalStartCutscenes[2])) << "the cutscene plays on while the ad is asked for";
    ads.Reward();
    EXPECT_TRUE(gm->isSkipped);
    EXPECT_FALSE(shown(gm->animalStartCutscenes[2]));
    EXPECT_FALSE(shown(gm->_skipStartCutsceneButton));
    EXPECT_TRUE(shown(gm->_vehiclePopupPanel));
    EXPECT_TRUE(cameraShown());
    EXPECT_TRUE(shown(inTruckLoad(1, 2)));
    EXPECT_TRUE(gm->_backgroundSound->isPlaying());
    EXPECT_TRUE(engineOn(1));
    EXPECT_TRUE(gm->isLightning);
    EXPECT_TRUE(CountdownTimer::isPaused) << "the skip does not start the countdown";
    // The skip came 1 s into a 4 s cutscene, so these 5 s run past its natural end. A start
    // routine still alive would show the interstitial there and apply the weather again, and a
    // second application would switch the storm effect off.
    eng.RunFor(5.0);
    EXPECT_EQ(ads.count("ShowInterstitial"), 0) << "the start routine was stopped";
    EXPECT_TRUE(gm->isSkipped);
    EXPECT_TRUE(shown(stormEffect(1))) << "the weather was applied once, not toggled off again";
}

TEST_F(GameManagerTest, ASkipThatCannotShowAnAdShowsItsPanelAndTheCutsceneGoesOn) {
    StoreAnimal(0, 0);
    Begin();
    gm->SkipStartCutscene();
    // Each answer uses up one request, so the button is pressed again before the other refusal is
    // tried.
    ads.NoInternet();
    EXPECT_TRUE(shown(gm->_noInternetPanel));
    gm->SkipStartCutscene();
    ads.NotAvailable();
    EXPECT_TRUE(shown(gm->_noAdPanel));
    EXPECT_TRUE(shown(gm->animalStartCutscenes[0]));
    // The start routine was not touched by the refusals: 4.1 s later the cutscene has ended and
    // the interstitial has been shown once.
    eng.RunFor(4.1);
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);

    ads.present = false;
    gm->SkipStartCutscene();
    EXPECT_TRUE(ads.open.empty()) << "no placement layer: no skip offer";
}

TEST_F(GameManagerTest, ASkipRewardArrivingAfterTheCutsceneEndedChangesNothing) {
    StoreAnimal(0, 0, 3);
    prefs().writeInt("WeatherMode3", 1);
    Begin();
    gm->SkipStartCutscene();
    eng.RunFor(4.1);  // the ad outlasts the cutscene
    // Closes the offer that the cutscene's own end opened, so that a second one opened by the late
    // reward would be visible.
    gm->ClosePopup();
    ASSERT_TRUE(shown(rainEffect(0)));
    ads.Reward();
    EXPECT_FALSE(shown(gm->_vehiclePopupPanel)) << "no second offer";
    EXPECT_TRUE(shown(rainEffect(0))) << "the rain is not toggled off";
    // The weather calls toggle, so a count of 1 together with the visible effect means the rain
    // was applied exactly once.
    EXPECT_EQ(gm->rainCount, 1);
}

// The marks follow from an opening of 0.35 s and a timeline of 6 s: the cutscene shows at 0.35 s,
// the camera returns one second before the end at 0.35 + 6 - 1 = 5.35 s, and the controls return
// at 6.35 s. Each mark is checked just before and just after.
TEST_F(GameManagerTest, GoatsDealingWithASixSecondTimelineRunsOnItsMarks) {
    StoreAnimal(0, 1);
    Begin(LevelScene{.animalStartSeconds = 0});
    gm->ClosePopup();
    ASSERT_TRUE(shown(gm->_driveControls));
    // The offer at the start already recorded an interstitial; clearing the list lets the last
    // check count only the one from this cutscene.
    ads.calls.clear();

    // Marks counted in frames of 1/60 s from the call, two frames either side.
    int frames = 0;
    // Runs to a time measured from the call, not by a further amount. Each target is rounded to a
    // whole frame and the frames already run are taken off, so rounding errors do not add up: 0.32
    // s is frame 19 and 0.38 s is frame 23, which means 4 more frames.
    auto runTo = [&](double seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60.0));
        eng.RunFrames(target - frames);
        frames = target;
    };
    gm->MidCutscene_GoatsDealing();
    EXPECT_FALSE(shown(gm->_driveControls));
    EXPECT_FALSE(gm->_backgroundSound->isPlaying());
    EXPECT_TRUE(CountdownTimer::isPaused);
    // The chase camera has no target during the cutscene and gets the truck back before the
    // controls return.
    EXPECT_EQ(camera->target(), nullptr);
    EXPECT_FLOAT_EQ(body(1).drag(), 1.5f);
    EXPECT_FALSE(shown(gm->animalMidCutscenes[0]));
    runTo(0.32);
    EXPECT_FALSE(shown(gm->animalMidCutscenes[0]));
    runTo(0.38);
    EXPECT_TRUE(shown(gm->animalMidCutscenes[0]));
    runTo(5.32);
    EXPECT_EQ(camera->target(), nullptr);
    runTo(5.38);
    EXPECT_EQ(camera->target(), &truck(1));
    EXPECT_FALSE(shown(gm->_driveControls));
    runTo(6.32);
    EXPECT_FALSE(shown(gm->_driveControls));
    runTo(6.38);
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_FALSE(shown(gm->animalMidCutscenes[0]));
    EXPECT_FLOAT_EQ(body(1).drag(), 0.01f);
    EXPECT_FALSE(CountdownTimer::isPaused);
    EXPECT_TRUE(gm->_backgroundSound->isPlaying());
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);
}

// The four kinds share one course and differ in drag, in the wait before the cutscene shows and in
// the drag left afterwards. The table holds pointers to the methods, so a new kind needs only one
// more row.
TEST_F(GameManagerTest, EachMidCutsceneSlowsTheTruckForTheTimelineAndReleasesIt) {
    struct Case {
        const char* kind;
        void (GameManager::*start)();
        float drag;
        double opening;  // seconds before the cutscene shows
        float dragAfter;
    };
    const Case cases[] = {
        {"goat buying", &GameManager::MidCutscene_GoatBuying, 0.5f, 0.5, 0.01f},
        {"meat shop", &GameManager::MidCutscene_MeatShop, 5.0f, 0.0, 0.01f},
        {"cow buying", &GameManager::MidCutscene_CowBuying, 7.0f, 0.0, 0.01f},
        {"sick animal", &GameManager::MidCutscene_SickAnimal, 7.0f, 0.0, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case needs a fresh engine, since the case before leaves its scene, preferences and
        // countdown flags behind. The ad layer is installed again so that the case does not depend
        // on the earlier installation outlasting the restart.
        RestartEngine();
        LevelAds::Install(&ads);
        StoreAnimal(2, 0);
        Begin(LevelScene{.animalStartSeconds = 0});
        gm->ClosePopup();
        (gm->*c.start)();
        EXPECT_FLOAT_EQ(body(0).drag(), c.drag);
        EXPECT_FALSE(shown(gm->_driveControls));
        EXPECT_TRUE(CountdownTimer::isPaused);
        // Without an opening the cutscene must show within the call itself; goat buying must still
        // be hiding it at this point.
        EXPECT_EQ(shown(gm->animalMidCutscenes[2]), c.opening == 0.0);
        // The sum reaches 0.1 s before the end in each case: for goat buying 0.5 + 5.9 = 6.4 s of
        // 6.5 s, for the others 5.9 s of 6 s. The 0.2 s below then passes the end.
        eng.RunFor(c.opening + 5.9);
        EXPECT_TRUE(shown(gm->animalMidCutscenes[2]));
        EXPECT_FALSE(shown(gm->_driveControls));
        eng.RunFor(0.2);
        EXPECT_FALSE(shown(gm->animalMidCutscenes[2]));
        EXPECT_TRUE(shown(gm->_driveControls));
        EXPECT_FLOAT_EQ(body(0).drag(), c.dragAfter);
        EXPECT_FALSE(CountdownTimer::isPaused);
    }
}

// Rain is on and the storm effect is off although its flag is still set, so bringing the weather
// back from isLightning alone would wrongly show the storm again.
TEST_F(GameManagerTest, AMidCutsceneHidesTheRainAndBringsBackExactlyTheWeatherThatWasOn) {
    StoreAnimal(0, 2);
    // With both keys at 1 the weather calls below take effect at once, and the test has no ad
    // request to answer.
    prefs().writeInt("WeatherMode2", 1);
    prefs().writeInt("WeatherMode3", 1);
    Begin(LevelScene{.animalStartSeconds = 0});
    gm->ClosePopup();
    gm->RainRewardAd();
    ASSERT_TRUE(shown(rainEffect(2)));
    ASSERT_TRUE(gm->isLightning == false);
    gm->LightningRewardAd();
    gm->LightningRewardAd();  // the storm effect toggled off again, its sky stays
    ASSERT_FALSE(shown(stormEffect(2)));
    ASSERT_TRUE(gm->isLightning);

    gm->MidCutscene_MeatShop();
    EXPECT_FALSE(shown(rainEffect(2)));
    eng.RunFor(6.1);
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_TRUE(shown(rainEffect(2)));
    EXPECT_FALSE(shown(stormEffect(2)));
    // The counters must match the effects after the cutscene, because the next press of a weather
    // button toggles from them. The button colours follow too: alpha 0.5 for the weather that is
    // on, 1 for the one that is off.
    EXPECT_EQ(gm->rainCount, 1);
    EXPECT_EQ(gm->lightCount, 0);
    EXPECT_FLOAT_EQ(gm->_rainButton->color.a, 0.5f);
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 1.0f);
    EXPECT_TRUE(gm->_rainSound->isPlaying());
}

TEST_F(GameManagerTest, AWeatherButtonUsedDuringAMidCutsceneDecidesTheEffectsAfterIt) {
    StoreAnimal(0, 0);
    prefs().writeInt("WeatherMode3", 1);
    Begin(LevelScene{.animalStartSeconds = 0});
    gm->RainRewardAd();
    gm->MidCutscene_CowBuying();
    // Pressed after the cutscene has hidden the rain. What was noted at its start is then out of
    // date, and bringing it back at 6 s would undo the player's choice.
    gm->SunRewardAd();
    eng.RunFor(6.1);
    EXPECT_FALSE(shown(rainEffect(0)));
    EXPECT_FALSE(gm->_rainSound->isPlaying());
}

// The wait before the camera returns is the timeline less one second, here 0.5 - 1 = -0.5, which
// has to count as no wait. The camera is therefore back right after the 0.35 s opening, and the
// cutscene ends at 0.85 s.
TEST_F(GameManagerTest, AGoatsDealingTimelineShorterThanASecondWaitsNoTimeForTheCamera) {
    StoreAnimal(0, 0);
    Begin(LevelScene{.animalStartSeconds = 0, .midSeconds = 0.5});
    gm->MidCutscene_GoatsDealing();
    eng.RunFor(0.4);
    EXPECT_EQ(camera->target(), &truck(0));
    eng.RunFor(1.0);
    EXPECT_TRUE(shown(gm->_driveControls));
}

}  // namespace
