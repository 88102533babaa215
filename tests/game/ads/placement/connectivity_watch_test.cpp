// The connectivity watch, its no-internet screen and the Wi-Fi settings button.
#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// The watch is switched on in two ways. With the flag on before the wrapper's start step, the
// first check comes one second later; with the flag raised by a later update, the screen waits for
// the periodic check every five seconds. The tests steer network, flag and time, then look at the
// panel and its canvas.
class ConnectivityWatch : public PlacementFixture {
protected:
    // Active looks at the whole hierarchy, so the panel counts as up only while the canvas above
    // it is active too.
    bool NoInternetUp() const { return Active(wrapper->noInternetPanel); }
    // A new wrapper whose start step sees the remote flag already on.
    void RebuildWithWatchOn() {
        // The old wrapper must go first, or the new one would be treated as a later copy and
        // destroyed.
        engine::Destroy(wrapper->gameObject());
        AddPlacementServices(*holder_, *canvasPlugin_);
        wrapper = AdsWrapper::GetInstance();
        FlagOn("CheckInternet");
        // Runs before any frame has passed, so the wrapper has taken in the flag by the time its
        // start step comes.
        wrapper->RemoteConfig();
    }
    void ClickSettings() { wrapper->openSettingsButton->onClick.Invoke(); }
};

TEST_F(ConnectivityWatch, OfflineAtTheStartStepTheScreenComesOneSecondLaterAndGoesWhenTheNetworkReturns) {
    SetOnline(false);
    RebuildWithWatchOn();
    eng.Step();  // the start step
    const double start = engine::Time::time;
    // The loop ends just short of the second, leaving room for frame rounding; the 0.1 s run after
    // it crosses the mark.
    while (engine::Time::time - start < 0.95) {
        EXPECT_FALSE(NoInternetUp());
        eng.Step();
    }
    eng.RunFor(0.1);
    EXPECT_TRUE(NoInternetUp());
    EXPECT_TRUE(wrapper->loadingCanvas->activeSelf());

    SetOnline(true);
    // Slightly more than one five-second interval, so one check is certain to fall inside it.
    eng.RunFor(5.1);
    EXPECT_FALSE(NoInternetUp());
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
}

TEST_F(ConnectivityWatch, AFlagThatArrivesLaterStartsThePeriodicCheckFiveSecondsAfterLaunch) {
    SetOnline(false);
    FlagOn("CheckInternet");
    RaiseRemoteUpdated();
    // This is time since launch, not since the flag: SetUp has already used about two seconds of
    // it.
    while (engine::Time::time < 4.95) {
        EXPECT_FALSE(NoInternetUp());
        eng.Step();
    }
    eng.RunFor(0.1);
    EXPECT_TRUE(NoInternetUp());
}

TEST_F(ConnectivityWatch, APausedGameChecksNothing) {
    FlagOn("CheckInternet");
    RaiseRemoteUpdated();
    SetOnline(false);
    eng.RunFor(6);
    ASSERT_TRUE(NoInternetUp());
    SetOnline(true);
    engine::Time::timeScale = 0;
    // Frames go on, but game time stands still. Twenty seconds would otherwise hold four checks,
    // and any one of them would take the screen down.
    eng.RunFor(20);
    EXPECT_TRUE(NoInternetUp());
    engine::Time::timeScale = 1;
    eng.RunFor(5.1);
    EXPECT_FALSE(NoInternetUp());
}

TEST_F(ConnectivityWatch, WithTheFlagOffTheScreenNeverComes) {
    SetOnline(false);
    eng.RunFor(30);
    EXPECT_FALSE(NoInternetUp());
}

TEST_F(ConnectivityWatch, AFoundNetworkAlsoTakesDownOtherScreensOnTheCanvas) {
    FlagOn("CheckInternet");
    RaiseRemoteUpdated();
    wrapper->ShowAdNotAvailable();
    // The check hides the shared canvas as a whole, so the ad-not-available screen goes with it
    // although it has nothing to do with the network.
    wrapper->CheckInternetConnection();
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
}

TEST_F(ConnectivityWatch, SettingsButtonFirstAsksForTheLocationPermissionThenOpensWifiSettings) {
    SetOnline(false);
    RebuildWithWatchOn();
    eng.Step();
    ClickSettings();
    EXPECT_EQ(sdk::android::AndroidSimulation::PermissionRequests(),
              (std::vector<std::string>{"android.permission.ACCESS_FINE_LOCATION"}));
    EXPECT_TRUE(sdk::android::AndroidSimulation::StartedActivities().empty());
    eng.RunFor(1.0);  // the simulated player grants it
    // The granted permission does not open the settings by itself; the player has to press again.
    ClickSettings();
    EXPECT_EQ(sdk::android::AndroidSimulation::StartedActivities(), (std::vector<std::string>{"android.settings.WIFI_SETTINGS"}));
}

TEST_F(ConnectivityWatch, SettingsButtonWorksAlsoWhenTheFlagCameAfterTheStartStep) {
    FlagOn("CheckInternet");
    RaiseRemoteUpdated();
    sdk::android::AndroidSimulation::SetGranted("android.permission.ACCESS_FINE_LOCATION", true);
    ClickSettings();
    RaiseRemoteUpdated();  // a second update does not bind it twice
    ClickSettings();
    // One activity per click. Had the second update bound the button again, the second click would
    // start two and the total would be 3.
    EXPECT_EQ(sdk::android::AndroidSimulation::StartedActivities().size(), 2u);
}

TEST_F(ConnectivityWatch, ARefusedIntentIsLoggedAndTheScreenStays) {
    FlagOn("CheckInternet");
    RaiseRemoteUpdated();
    SetOnline(false);
    // Six seconds cover one periodic check, so the screen is up before the refused click.
    eng.RunFor(6);
    sdk::android::AndroidSimulation::SetGranted("android.permission.ACCESS_FINE_LOCATION", true);
    sdk::android::AndroidSimulation::SetStartActivityFails(true);
    ClickSettings();
    EXPECT_TRUE(log.contains("Error opening WiFi settings: "));
    EXPECT_TRUE(NoInternetUp());
}

}  // namespace
}  // namespace placement_test
