// Weather selection: the free sun, rewarded unlocks of storm and rain, the start of "Gameplay"
// through the loading panel and the interstitial 1.5 real seconds later.
#include "game/menus/weather_manager.h"

#include "engine/operations.h"
#include "engine/ui/button_shine.h"
#include "engine/tween/tween.h"
#include "game/core/ping_pong_pulse.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using menu_test::Rewarded;

// The fixture builds a closed selection panel with three weather buttons, two message panels and a
// loading panel. Tests open the panel, which makes the manager read the stored unlocks, then
// choose a weather with RewardAds and look at the preferences, the ad calls and the panels that
// are shown.
class Weather : public menu_test::MenuTest {
protected:
    Weather() {
        panel = &Object("WeatherSelection", nullptr, false);
        weather = &panel->AddComponent<WeatherManager>();
        // Weather numbers start at 1 but the list starts at 0, so weather 3 is the button at index
        // 2.
        for (int w = 1; w <= 3; ++w) {
            auto& button = ButtonObject("Weather" + std::to_string(w), panel);
            button.gameObject().AddComponent<engine::ButtonShine>();
            button.gameObject().AddComponent<PingPongPulse>();
            // The badge must stay the first child of its button, because Buttons looks it up with
            // GetChild(0).
            Object("Lock", &button.gameObject());
            weather->_weathers.emplace_back(&button);
        }
        noInternet = &Object("NoInternet", nullptr, false);
        noAd = &Object("NoAd", nullptr, false);
        weather->_noInternetPanel = noInternet;
        weather->_noAdPanel = noAd;
        auto& loading = Object("LoadingPanel", nullptr, false);
        splash = &loading.AddComponent<Splash>();
        weather->_loadingPanel = splash;
    }

    // One letter per weather: U unlocked (pulsing, shining, no badge), L locked.
    std::string Buttons() const {
        std::string out;
        for (const auto& button : weather->_weathers) {
            auto& object = button->gameObject();
            const bool badge = object.transform().GetChild(0).gameObject().activeSelf();
            const bool pulse = engine::Tweens::IsTweening(object);
            const bool shine = object.GetComponent<engine::ButtonShine>()->isPlaying();
            // A '?' stands for a button whose three signs disagree, so a half-applied state fails
            // the comparison instead of passing for either letter.
            out += (!badge && pulse && shine) ? 'U' : (badge && !pulse && !shine) ? 'L' : '?';
        }
        return out;
    }

    bool Loading() const { return splash->gameObject().activeSelf(); }

    engine::GameObject *panel = nullptr, *noInternet = nullptr, *noAd = nullptr;
    WeatherManager* weather = nullptr;
    Splash* splash = nullptr;
};

TEST_F(Weather, AFreshStoreUnlocksOnlyTheSunAndChoosingItNeedsNoAd) {
    panel->SetActive(true);
    EXPECT_EQ(prefs().readInt("WeatherMode1"), 1);
    EXPECT_EQ(Buttons(), "ULL");
    weather->RewardAds(1);
    EXPECT_EQ(ads.count("ShowRewardedAds"), 0);
    EXPECT_EQ(prefs().readInt("CurrentWeather"), 1);
    EXPECT_TRUE(Loading());
    EXPECT_EQ(splash->_sceneName, std::optional<std::string>("Gameplay"));
}

// One choice of a locked weather: the answer the ad gives, and what must be stored and shown right
// after it.
struct ChooseCase {
    const char* label;
    int weather;
    Rewarded outcome;
    int currentWeather;  // 0: not stored
    bool loading, noInternetShown, noAdShown;
};

TEST_F(Weather, ALockedWeatherIsUnlockedOnlyByAWatchedAd) {
    const ChooseCase cases[] = {
        {"rain watched", 3, Rewarded::Reward, 3, true, false, false},
        {"storm watched", 2, Rewarded::Reward, 2, true, false, false},
        {"offline", 3, Rewarded::NoInternet, 0, false, true, false},
        {"no ad", 2, Rewarded::NotAvailable, 0, false, false, true},
        {"no network serves it", 3, Rewarded::Nothing, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All rows share one store and one scene, so the unlocks and the choice of the previous
        // row are removed before the panel opens again.
        for (const char* key : {"WeatherMode2", "WeatherMode3", "CurrentWeather"}) prefs().deleteKey(key);
        splash->gameObject().SetActive(false);
        splash->_sceneName.reset();
        noInternet->SetActive(false);
        noAd->SetActive(false);
        // Closing first makes the next line a real activation, in which the manager sees the
        // cleared preferences.
        panel->SetActive(false);
        panel->SetActive(true);
        ads.rewarded = c.outcome;
        weather->RewardAds(c.weather);
        EXPECT_EQ(weather->WeatherID, c.weather);
        EXPECT_EQ(prefs().readInt("CurrentWeather"), c.currentWeather);
        // An unlock and a choice are stored together or not at all: rain watched gives
        // CurrentWeather 3 and WeatherMode3 1, while offline leaves both at 0.
        EXPECT_EQ(prefs().readInt("WeatherMode" + std::to_string(c.weather)), c.currentWeather ? 1 : 0);
        EXPECT_EQ(Loading(), c.loading);
        EXPECT_EQ(noInternet->activeSelf(), c.noInternetShown);
        EXPECT_EQ(noAd->activeSelf(), c.noAdShown);
    }
}

TEST_F(Weather, AnUnlockedWeatherShowsUnlockedTheNextTimeThePanelOpens) {
    panel->SetActive(true);
    // No ad outcome is set here, so the one the fixture starts with applies, and it must be a
    // reward for the third letter to become U.
    weather->RewardAds(3);
    panel->SetActive(false);
    prefs().writeInt("WeatherMode2", 1);  // as the level run unlocks it
    panel->SetActive(true);
    EXPECT_EQ(Buttons(), "UUU");
}

TEST_F(Weather, TheInterstitialFollowsOneAndAHalfRealSecondsAfterTheLoadStarts) {
    panel->SetActive(true);
    // With game time stopped, a delay counted in scaled time would never end, so only a real-time
    // wait can pass this test.
    engine::Time::timeScale = 0;
    weather->RewardAds(1);
    // The two runs bracket the delay: at 1.45 s nothing has been shown, at 1.55 s the ad has. The
    // further 3 s show that it does not repeat.
    eng.RunFor(1.45);
    EXPECT_EQ(ads.count("ShowInterstitial"), 0);
    eng.RunFor(0.1);
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);
    eng.RunFor(3);
    EXPECT_EQ(ads.count("ShowInterstitial"), 1);
}

TEST_F(Weather, AWeatherNumberOutsideOneToThreeStoresNothingButStillStartsTheLevel) {
    panel->SetActive(true);
    // The number 7 counts as locked, so an ad is asked for; its reward matches no weather to
    // store, yet the loading goes ahead.
    weather->RewardAds(7);
    EXPECT_EQ(ads.count("ShowRewardedAds"), 1);
    EXPECT_FALSE(prefs().contains("WeatherMode7"));
    EXPECT_FALSE(prefs().contains("CurrentWeather"));
    EXPECT_TRUE(Loading());
    EXPECT_EQ(splash->_sceneName, std::optional<std::string>("Gameplay"));
}

TEST_F(Weather, PlayScriptsChooseAWeatherByNumber) {
    panel->SetActive(true);
    // The argument arrives as text and has to be turned into the number 2 before the usual path
    // through the ad runs.
    EXPECT_EQ(engine::Operations::Call("WeatherManager.RewardAds", {"2"}), "");
    EXPECT_EQ(prefs().readInt("CurrentWeather"), 2);
}

}  // namespace
