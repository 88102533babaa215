// The level's weather: the stored weather at start, the three toggle buttons, the locked storm and
// rain that an ad unlocks, and the indexed entry ChangeWeather.
#include <gtest/gtest.h>

#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;

namespace {

// Every case keeps the default truck index 1, so rainEffect(1) and stormEffect(1) belong to the
// truck being driven. Unlock flags go into the prefs before StartCargo, since the level shows its
// locked badges and first weather from what is stored by then.
class WeatherTest : public GameManagerTest {
protected:
    // Stored weathers count from one: 1 is sun, 2 storm, 3 rain. ChangeWeather counts the same
    // three from zero.
    void StartCargo(int weather, int truckIndex = 1) {
        StoreCargo(0, truckIndex, weather);
        Begin();
    }
    // Rain and storm share this sky, so a true result alone does not tell which of the two is on.
    bool stormSky() const { return engine::RenderSettings::active() == gm->TotalSkybox[1]; }
    bool clearSky() const { return engine::RenderSettings::active() == gm->TotalSkybox[0]; }
    float light() const { return gm->Directionlight->intensity; }
};

TEST_F(WeatherTest, StoredRainWithRainUnlockedStartsTheLevelInRain) {
    // WeatherMode3 holds the rain unlock and WeatherMode2 the storm's; a value of 1 hides the
    // badge on that button.
    prefs().writeInt("WeatherMode3", 1);
    StartCargo(3);
    EXPECT_FALSE(badge(gm->_rainButton).activeSelf());
    EXPECT_TRUE(badge(gm->_lightButton).activeSelf()) << "the storm is still locked";
    EXPECT_FALSE(badge(gm->_sunButton).activeSelf());
    EXPECT_TRUE(stormSky());
    EXPECT_EQ(light(), 0.0f);
    EXPECT_TRUE(gm->_rainSound->isPlaying());
    EXPECT_TRUE(shown(rainEffect(1)));
    EXPECT_FALSE(shown(rainEffect(0))) << "the effects of the truck being driven";
    EXPECT_FLOAT_EQ(gm->_rainButton->color.a, 0.5f);
    EXPECT_TRUE(gm->isRain);
}

TEST_F(WeatherTest, AStoredWeatherOutsideOneToThreeLeavesTheScenesSkyAndLight) {
    // 0 and 4 lie just outside the two ends of the range, and -1 covers a negative value.
    for (int weather : {0, 4, -1}) {
        SCOPED_TRACE(weather);
        RestartEngine();
        LevelAds::Install(&ads);
        // An unusual sky colour makes the comparison below fail if either of the level's own skies
        // gets applied.
        engine::RenderSettings::active().skyColor = {0.9f, 0.1f, 0.1f, 1};
        // Kept as a copy, because active() gives access to the live settings that the start could
        // change.
        const engine::RenderSettings sceneSky = engine::RenderSettings::active();
        StartCargo(weather);
        EXPECT_EQ(engine::RenderSettings::active(), sceneSky);
        EXPECT_EQ(light(), 1.0f);
        EXPECT_EQ(gm->sunCount + gm->lightCount + gm->rainCount, 0);
    }
}

TEST_F(WeatherTest, TheStormButtonPressedTwiceShowsThenHidesTheEffectButKeepsTheStormSky) {
    prefs().writeInt("WeatherMode2", 1);
    StartCargo(1);
    // The sun has to be on first, or the zero expected after the press would prove nothing.
    ASSERT_EQ(gm->sunCount, 1);
    gm->LightningRewardAd();
    EXPECT_TRUE(ads.open.empty()) << "unlocked: no ad";
    EXPECT_TRUE(shown(stormEffect(1)));
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 0.5f);
    EXPECT_FLOAT_EQ(gm->_sunButton->color.a, 1.0f);
    EXPECT_EQ(gm->sunCount, 0);
    EXPECT_TRUE(stormSky());
    EXPECT_EQ(light(), 0.0f);
    // The second press takes lightCount back to 0 and touches only the effect and the button;
    // isLightning, the sky and the dimmed light stay as the first press left them.
    gm->LightningRewardAd();
    EXPECT_FALSE(shown(stormEffect(1)));
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 1.0f);
    EXPECT_EQ(gm->lightCount, 0);
    EXPECT_TRUE(stormSky()) << "only the sun clears the sky";
    EXPECT_EQ(light(), 0.0f);
    EXPECT_TRUE(gm->isLightning);
}

TEST_F(WeatherTest, ALockedStormAppliesOnlyInTheRewardCallbackAndStaysUnlocked) {
    StartCargo(1);
    gm->LightningRewardAd();
    // The press has only opened an ad. Reward() below answers it, so one must be waiting.
    ASSERT_EQ(ads.open.size(), 1u);
    EXPECT_FALSE(shown(stormEffect(1)));
    EXPECT_FALSE(prefs().contains("WeatherMode2"));
    EXPECT_TRUE(clearSky());
    ads.Reward();
    EXPECT_TRUE(shown(stormEffect(1)));
    EXPECT_EQ(prefs().readInt("WeatherMode2"), 1);
    EXPECT_FALSE(badge(gm->_lightButton).activeSelf());
    EXPECT_TRUE(stormSky());
}

// Both ways an ad can fail are tried in one level, each after its own press. Neither may store the
// unlock or switch off the sun that was already on.
TEST_F(WeatherTest, ALockedRainWithoutAnAdShowsThePanelAndTheWeatherStays) {
    StartCargo(1);
    gm->RainRewardAd();
    ads.NoInternet();
    EXPECT_TRUE(shown(gm->_noInternetPanel));
    gm->RainRewardAd();
    ads.NotAvailable();
    EXPECT_TRUE(shown(gm->_noAdPanel));
    EXPECT_FALSE(gm->isRain);
    EXPECT_FALSE(prefs().contains("WeatherMode3"));
    EXPECT_TRUE(clearSky());
    EXPECT_EQ(gm->sunCount, 1);
}

TEST_F(WeatherTest, StormAndRainTogetherThenTheSunClearsBoth) {
    prefs().writeInt("WeatherMode2", 1);
    prefs().writeInt("WeatherMode3", 1);
    StartCargo(2);
    // Rain is added to the running storm instead of replacing it; only the sun button takes both
    // away.
    gm->RainRewardAd();
    EXPECT_TRUE(shown(stormEffect(1)));
    EXPECT_TRUE(shown(rainEffect(1)));
    EXPECT_TRUE(gm->isRain && gm->isLightning);
    gm->SunRewardAd();
    EXPECT_FALSE(shown(stormEffect(1)));
    EXPECT_FALSE(shown(rainEffect(1)));
    EXPECT_FALSE(gm->isRain || gm->isLightning);
    EXPECT_FALSE(gm->_rainSound->isPlaying());
    EXPECT_TRUE(clearSky());
    EXPECT_EQ(light(), 1.0f);
    EXPECT_FLOAT_EQ(gm->_sunButton->color.a, 0.5f);
    EXPECT_FLOAT_EQ(gm->_rainButton->color.a, 1.0f);
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 1.0f);
    EXPECT_EQ(gm->lightCount + gm->rainCount, 0);
    gm->SunRewardAd();  // the sun toggles too
    EXPECT_EQ(gm->sunCount, 0);
    EXPECT_FLOAT_EQ(gm->_sunButton->color.a, 1.0f);
}

// Index 5 is none of the three weathers: it clears what is seen on the truck and the buttons,
// while counters, flags, sky and rain sound carry on.
TEST_F(WeatherTest, ChangeWeatherFiveOnlyHidesTheStormAndRainAndResetsTheirButtons) {
    prefs().writeInt("WeatherMode2", 1);
    prefs().writeInt("WeatherMode3", 1);
    StartCargo(3);
    gm->LightningRewardAd();
    ASSERT_TRUE(shown(rainEffect(1)) && shown(stormEffect(1)));
    // The counters are saved here so the check is that they do not move, whatever values the two
    // starts gave them.
    const int sun = gm->sunCount, light = gm->lightCount, rain = gm->rainCount;
    gm->ChangeWeather(5);
    EXPECT_FALSE(shown(rainEffect(1)));
    EXPECT_FALSE(shown(stormEffect(1)));
    EXPECT_FLOAT_EQ(gm->_rainButton->color.a, 1.0f);
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 1.0f);
    EXPECT_EQ(gm->sunCount, sun);
    EXPECT_EQ(gm->lightCount, light);
    EXPECT_EQ(gm->rainCount, rain);
    EXPECT_TRUE(gm->isRain && gm->isLightning);
    EXPECT_TRUE(stormSky());
    EXPECT_TRUE(gm->_rainSound->isPlaying());
    EXPECT_TRUE(ads.open.empty());
}

TEST_F(WeatherTest, ChangeWeatherAppliesAnUnlockedWeatherAndAsksAnAdForALockedOne) {
    prefs().writeInt("WeatherMode3", 1);
    StartCargo(1);
    // Index 2 is rain, already unlocked, so it applies at once. sunCount drops from 1 to 0, yet
    // rainCount is not raised as a way of marking the rain as on.
    gm->ChangeWeather(2);
    EXPECT_TRUE(shown(rainEffect(1)));
    EXPECT_TRUE(gm->_rainSound->isPlaying());
    EXPECT_FLOAT_EQ(gm->_rainButton->color.a, 0.5f);
    EXPECT_FLOAT_EQ(gm->_sunButton->color.a, 1.0f);
    EXPECT_EQ(gm->sunCount, 0);
    EXPECT_EQ(gm->rainCount, 0) << "no toggle counter changes";

    // Index 1 is the locked storm. The rain effect goes away before the ad is answered, so until
    // the reward the truck shows neither effect.
    gm->ChangeWeather(1);
    EXPECT_FALSE(shown(rainEffect(1))) << "each choice starts from no effect";
    EXPECT_FALSE(shown(stormEffect(1)));
    ASSERT_EQ(ads.open.size(), 1u);
    ads.Reward();
    EXPECT_TRUE(shown(stormEffect(1)));
    EXPECT_EQ(prefs().readInt("WeatherMode2"), 1);
    EXPECT_FLOAT_EQ(gm->_lightButton->color.a, 0.5f);
    EXPECT_EQ(gm->lightCount, 0);

    // Index 0 is the sun, which needs no unlock and also takes back the storm's sky and flag.
    gm->ChangeWeather(0);
    EXPECT_TRUE(clearSky());
    EXPECT_FALSE(gm->isLightning);
}

}  // namespace
