// AdMob start-up: the cookie-consent panel, UMP consent, the region record, and app-open ads.
#include "ad_test_support.h"
#include "engine/scene.h"

namespace ad_test {
namespace {

using sdk::gma::AdFormat;
using GmaSim = sdk::gma::Simulation;

// Runs AdMob start-up and app-open ads on the full stack, then reads flags, log lines and the
// simulation's count of shows. Consent settings and stored answers must be in place before Build,
// because its last step activates the objects and sets the flow going. After that the tests move
// time themselves with Run. Time::timeScale and AdsController::showingAppOpen are static and
// outlive a stack, so a test that builds more than one stack has to bring them back between
// rounds.
class AdmobConsentTest : public AdStack {};

TEST_F(AdmobConsentTest, WithoutAStoredAnswerTheGameWaitsPausedBehindTheCookiePanel) {
    Build([](AdsController&, AdmobManager& a, MaxMediation&) { a._AskCookieConsent = true; });
    // Three seconds of frames pass with no answer given, which shows that the SDK really waits for
    // the button and is not merely slow to start.
    Run(3);
    EXPECT_TRUE(controller->_CookieConsent.consentPanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(sdk::gma::MobileAds::IsInitialized());

    controller->_CookieConsent.noButton->Click();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(controller->_CookieConsent.consentPanel->activeSelf());
    // The fallback of -1 tells a stored refusal, 0, from no stored answer at all.
    EXPECT_EQ(engine::Prefs().readInt("gad_has_consent_for_cookies", -1), 0);
    // The answer is also copied to the application preferences on the SDK's side, under the same
    // key.
    EXPECT_EQ(GmaSim::ApplicationPreferenceInts()["gad_has_consent_for_cookies"], 0);
    EXPECT_TRUE(log.contains("Consent for cookies: DECLINED"));
    Run(3);
    EXPECT_TRUE(admob->_isInitialized);
}

TEST_F(AdmobConsentTest, ADeclinedAnswerIsAskedAgainAtTheNextStartAndAnAcceptedOneIsNot) {
    // 0 is a stored refusal and brings the panel back; 1 is a stored acceptance and lets the game
    // run on.
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        engine::Prefs().writeInt("gad_has_consent_for_cookies", stored);
        Build([](AdsController&, AdmobManager& a, MaxMediation&) { a._AskCookieConsent = true; });
        Run(0.5);
        EXPECT_EQ(controller->_CookieConsent.consentPanel->activeSelf(), stored == 0);
        EXPECT_EQ(engine::Time::timeScale, stored == 0 ? 0.0f : 1.0f);
        // The canvas is a root object of its own, so destroying the controller would leave it
        // behind. It is looked up first because the way to it leads through the controller.
        engine::GameObject& canvas = controller->_CookieConsent.consentPanel->transform().parent()->gameObject();
        engine::Destroy(controller->gameObject());
        engine::Destroy(canvas);
        Run(0.1);
        // No button is pressed in the round for 0, so the game is still paused; without this line
        // the next round would start at scale 0 and miss its expected 1.
        engine::Time::timeScale = 1;
    }
}

TEST_F(AdmobConsentTest, AMissingConsentPanelDoesNotLeaveTheGamePaused) {
    Build([](AdsController& c, AdmobManager& a, MaxMediation&) {
        a._AskCookieConsent = true;
        // The callback runs before activation, so the controller and manager never see a panel.
        // Pausing without one would leave the player no button to resume with.
        c._CookieConsent.consentPanel = nullptr;
    });
    Run(3);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(admob->_isInitialized);
}

// ConsentDebugGeography is called without an instance and takes the language as an argument, so
// this test needs neither the stack nor the engine fixture.
TEST(AdmobConsentGeography, FollowsTheDeviceLanguageOnATestDevice) {
    using G = sdk::gma::DebugGeography;
    const std::pair<const char*, G> cases[] = {{"English", G::RegulatedUSState}, {"Polish", G::EEA},      {"German", G::EEA},
                                               {"Lithuanian", G::EEA},           {"Japanese", G::Other}, {"", G::Other}};
    for (const auto& [language, geography] : cases) EXPECT_EQ(AdmobManager::ConsentDebugGeography(language), geography) << language;
}

TEST_F(AdmobConsentTest, ConsentErrorsNeverBlockTheSdk) {
    // The fixture sets the geography to Other, which asks for no form. EEA brings the form up, and
    // FormError on the next line makes it fail.
    GmaSim::settings.consent.geography = sdk::gma::DebugGeography::EEA;
    GmaSim::settings.consent.answer = sdk::gma::ConsentAnswer::FormError;
    Build();
    Run(6);
    EXPECT_TRUE(log.contains("Consent form handling failed:  "));
    EXPECT_TRUE(admob->_isInitialized);
    EXPECT_TRUE(admob->HasInterstitialAd(0));
}

TEST_F(AdmobConsentTest, AFormThatIsAnsweredInitialisesTheSdkAndSaysWhetherAdsMayBeRequested) {
    GmaSim::settings.consent.geography = sdk::gma::DebugGeography::EEA;
    Build();
    Run(6);
    EXPECT_TRUE(log.contains("Consent form handled successfully."));
    EXPECT_TRUE(log.contains("Consent obtained. Initializing ads..."));
    // Exactly one line, so answering the form must not initialise the SDK a second time.
    EXPECT_EQ(log.count("Google Mobile Ads initialization complete."), 1);
}

TEST_F(AdmobConsentTest, TheRegionIsTheSystemLanguageStoredOnceAndReadBackLater) {
    engine::Application::systemLanguage = "Polish";
    Build();
    // Checked without running a frame: the region is already known when Build returns.
    EXPECT_EQ(admob->userCountryCode, "Polish");
    EXPECT_EQ(engine::Prefs().readString("UserCountry"), "Polish");
    engine::Application::systemLanguage = "German";
    // This manager starts while the system language is German, so getting Polish proves that the
    // stored value wins over the current language.
    auto& second = engine::GameObject::Create("SecondAdmob").AddComponent<AdmobManager>();
    EXPECT_EQ(second.userCountryCode, "Polish");
    EXPECT_TRUE(second.isCountryChecked);
}

class AdmobAppOpenTest : public AdStack {};

TEST_F(AdmobAppOpenTest, AnAppOpenAdOlderThanFourHoursIsReloadedInsteadOfShown) {
    BuildAndStart();
    ASSERT_TRUE(admob->HasAppOpenAd(0));
    // 4 * 3600 + 1 = 14401 s, one second past the age limit.
    engine::Application::AdvanceClock(4 * 3600.0 + 1);
    admob->ShowAppOpenAdIfAvailable(0);
    EXPECT_TRUE(log.contains("DateTime.Now > _expireTime "));
    // The call that finds the old ad shows nothing, but it starts a new load; a second later the
    // slot is filled and the same call succeeds.
    EXPECT_FALSE(AdsController::showingAppOpen);
    Run(1);
    EXPECT_TRUE(admob->HasAppOpenAd(0));
    admob->ShowAppOpenAdIfAvailable(0);
    EXPECT_TRUE(AdsController::showingAppOpen);
}

TEST_F(AdmobAppOpenTest, ReturningFromAnInterstitialShowsNoAppOpenAdUntilTheCoolDownEnds) {
    BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) { a.ShowAppOpenAtResume = true; });
    admob->ShowInterstitialAd(0);
    Run(5.1);  // closed a moment ago
    // The player goes to the background and comes back at once.
    engine::Application::SetPause(true);
    Run(0.05);
    engine::Application::SetPause(false);
    // Only about 0.25 s have passed since the ad closed (0.1 + 0.05 + 0.1), which is still inside
    // the cool-down of 0.5 s. The next 0.5 s bring it to about 0.75 s and end it.
    Run(0.1);
    EXPECT_EQ(GmaSim::ShowsStarted(AdFormat::AppOpen), 0);
    EXPECT_TRUE(log.contains("AppOpenAd _appOpenCooldownActive call debounced"));
    EXPECT_TRUE(controller->_appOpenCooldownActive);
    Run(0.5);
    EXPECT_FALSE(controller->_appOpenCooldownActive);
    admob->ShowAppOpenAdIfAvailable(0);
    EXPECT_TRUE(AdsController::showingAppOpen);
}

// Build configures a single app-open unit, so the second slot used here comes with the boost
// switch.
TEST_F(AdmobAppOpenTest, OnReturnTheBoostShowsSlotOneWhenSlotZeroIsEmpty) {
    BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) {
        a.ShowAppOpenAtResume = true;
        a.BoostAdAppOpen = true;
    });
    // Emptying slot 0 leaves slot 1 as the only ad that the return from the background can show.
    admob->DestroyAppOpenAd(0);
    engine::Application::SetPause(true);
    Run(0.1);
    engine::Application::SetPause(false);
    Run(0.5);
    EXPECT_TRUE(admob->isShowingAppopen);
    // Holds whether slot 1 is already empty or still keeps the ad it has used up. The && keeps
    // _appOpenAd[1] from being touched when the slot holds nothing.
    EXPECT_FALSE(admob->HasAppOpenAd(1) && admob->_appOpenAd[1]->CanShowAd());
}

TEST_F(AdmobAppOpenTest, TheStartUpAdIsShownOnlyInTheFirstSceneAndTheSwitchIsClearedEitherWay) {
    for (int buildIndex : {0, 1}) {
        SCOPED_TRACE(buildIndex);
        // Both rounds register build indexes 0 and 1, so the registry is emptied first.
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("First", 0, [](engine::Scene&) {});
        engine::SceneManager::Register("Second", 1, [](engine::Scene&) {});
        // The scene is loaded before the stack is built, so the stack starts up in the scene under
        // test.
        engine::SceneManager::LoadScene(buildIndex);
        Run(0.1);
        BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) { a.ShowAppOpenAtStartup = true; });
        admob->ShowAppOpenAtRemoteConfigUpdate();
        Run(1.1);
        EXPECT_EQ(AdsController::showingAppOpen, buildIndex == 0);
        EXPECT_FALSE(admob->ShowAppOpenAtStartup);
        // Gives the ad shown in the first round time to close, so that the static showingAppOpen
        // is false again when the round for index 1 checks it.
        Run(5);
        engine::Destroy(controller->gameObject());
        Run(0.1);
    }
}

TEST_F(AdmobAppOpenTest, ClosingAnAppOpenAdEmptiesTheSlotAndReloadsItOnlyWhenResumeAdsAreOn) {
    BuildAndStart();
    admob->ShowAppOpenAdIfAvailable(0);
    // 3.2 s is just past the end of the ad and still within its cool-down of half a second, so the
    // flag is seen set here and cleared after one more second.
    Run(3.2);
    EXPECT_FALSE(AdsController::showingAppOpen);
    EXPECT_FALSE(admob->HasAppOpenAd(0));
    // Resume ads are not switched on in this test, so closing the ad must not begin another load.
    EXPECT_FALSE(admob->isLoadingAppopenAd[0]);
    EXPECT_TRUE(controller->_appOpenCooldownActive);
    Run(1);
    EXPECT_FALSE(controller->_appOpenCooldownActive);
}

}  // namespace
}  // namespace ad_test

namespace ad_test {
namespace {

// The AdMob cool-down of one ad must not end the protection of the next ad on screen.
TEST_F(AdmobAppOpenTest, ACoolDownThatEndsWhileAnotherAdIsUpKeepsAppOpenAdsOff) {
    BuildAndStart([](AdsController&, AdmobManager& a, MaxMediation&) { a.ShowAppOpenAtResume = true; });
    admob->ShowInterstitialAd(0);
    Run(5.1);  // closed; its app-open cool-down runs for 0.5 s
    ASSERT_TRUE(controller->_appOpenCooldownActive);
    sdk::max::Simulation::settings.player = sdk::max::PlayerBehaviour::CloseEarly;
    // The interstitial came from AdMob and this ad comes from MAX, so the cool-down flag on the
    // controller has to serve both networks.
    controller->ShowRewardedAd_Max(0, {}, {});
    // About 0.1 + 0.7 = 0.8 s after the interstitial closed, past its 0.5 s. If its timer simply
    // cleared the flag, the next check would fail.
    Run(0.7);  // the interstitial's cool-down has ended under the rewarded ad
    EXPECT_TRUE(controller->_appOpenCooldownActive);
    Run(2);
    // Resume ads are on and the test never asks for an app-open ad itself, so any show counted
    // here would have slipped in around the rewarded ad.
    EXPECT_EQ(GmaSim::ShowsStarted(AdFormat::AppOpen), 0);
    EXPECT_FALSE(AdsController::showingAppOpen);
}

}  // namespace
}  // namespace ad_test
