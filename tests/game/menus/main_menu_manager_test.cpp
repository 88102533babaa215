// Main menu navigation: the first panel, the player strip, the remove-ads offer, the transitions
// with their input gate and interstitial step, the mode choice, coin rewards and the debug console.
#include "game/menus/main_menu_manager.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "game/menus/levels_manager.h"
#include "game/menus/menu_links.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using menu_test::Rewarded;

class MainMenu : public menu_test::MenuTest {
protected:
    // A menu scene with every panel; the manager starts on the next frame unless told otherwise.
    void Build(bool start = true) {
        // The manager's object stays inactive until every reference is set, and is activated at
        // the end of Build.
        auto& root = Object("MainMenuManager", nullptr, false);
        menu = &root.AddComponent<MainMenuManager>();
        // Creates a panel and enters it in the menu's list in one go, so no panel can be left out
        // of the set the menu is given.
        auto panel = [&](const char* name) {
            auto& p = Object(name);
            menu->_allPanels.emplace_back(&p);
            return &p;
        };
        mainPanel = panel("MainMenu");
        garage = panel("Garage");
        mode = panel("ModeSelection");
        levels = panel("LevelSelection");
        weather = panel("WeatherSelection");
        exitPanel = panel("ExitPanel");
        settings = panel("SettingsPanel");
        profile = panel("ProfilePanel");
        // The two level lists are children of the level panel and are not entered in _allPanels.
        // Each keeps its own active flag, which the mode tests check separately.
        animalSub = &Object("AnimalLevels", levels);
        cargoSub = &Object("CargoLevels", levels);
        menu->_mainMenuPanelData._panel = mainPanel;
        menu->_garagePanelData._panel = garage;
        menu->_modeSelectionPanelData._panel = mode;
        // The order matters here: the panel itself, then the animal list, then the cargo list.
        // Swapping the last two would still compile and open the wrong list for a mode.
        menu->_levelSelectionPanelData = {levels, animalSub, cargoSub};
        menu->_weatherSelectionPanelData._panel = weather;
        menu->_exitPanelData._panel = exitPanel;
        menu->_settingsPanelData._panel = settings;
        menu->_profilePanelData._panel = profile;
        eventSystem = &Object("EventSystem");
        menu->_eventSystem = eventSystem;
        menu->_nameText = &TextObject("Name");
        menu->_ageGenderText = &TextObject("AgeGender");
        for (int i = 0; i < 3; ++i) {
            menu->_flags.emplace_back(&Object("Flag" + std::to_string(i)));
            menu->_avatars.emplace_back(&Object("Avatar" + std::to_string(i)));
        }
        menu->_coinsText = {&TextObject("CoinsMain"), &TextObject("CoinsGarage")};
        // No handler is attached to the button here; the manager hooks it up from _rewardButtons,
        // so the list must be filled before the manager starts.
        rewardButton = &ButtonObject("RewardCoins");
        menu->_rewardButtons = {rewardButton};
        thanks = &Object("Thanks");
        menu->_thanks = thanks;
        noInternet = &Object("NoInternet", nullptr, false);
        noAd = &Object("NoAd", nullptr, false);
        menu->_noInternetPanel = noInternet;
        menu->_noAdPanel = noAd;
        removeAdPanel = &Object("RemoveAdPanel", nullptr, false);
        removeAdButton = &Object("RemoveAdButton");
        menu->_removeAdPanel = removeAdPanel;
        menu->_RemoveAdBtn = removeAdButton;
        root.SetActive(true);
        // With start set to false the first frame is left to the test, which can then change the
        // scene before the manager's start logic runs.
        if (start) eng.Step();
    }

    // The menu blocks input by switching the event system object off, so its active flag is the
    // input gate.
    bool Input() const { return eventSystem->activeSelf(); }
    // What the probe saw at each ad call: the call and whether input was on then.
    void WatchInput() {
        // Notes the gate inside each ad call, because by the time a transition returns it may
        // already have been opened again. Calls made before WatchInput, such as those at start,
        // are not in seen.
        ads.probe = [this](const std::string& call) { seen.push_back(call + (Input() ? " input on" : " input off")); };
    }

    MainMenuManager* menu = nullptr;
    engine::GameObject *mainPanel = nullptr, *garage = nullptr, *mode = nullptr, *levels = nullptr, *weather = nullptr;
    engine::GameObject *exitPanel = nullptr, *settings = nullptr, *profile = nullptr, *animalSub = nullptr, *cargoSub = nullptr;
    engine::GameObject *eventSystem = nullptr, *thanks = nullptr, *noInternet = nullptr, *noAd = nullptr;
    engine::GameObject *removeAdPanel = nullptr, *removeAdButton = nullptr;
    engine::Button* rewardButton = nullptr;
    std::vector<std::string> seen;
};

TEST_F(MainMenu, AFirstStartOpensTheProfileAndNeverOffersRemoveAds) {
    Build();
    EXPECT_TRUE(Shown(*profile));
    for (auto* p : {mainPanel, garage, mode, levels, weather, exitPanel, settings}) EXPECT_FALSE(Shown(*p)) << p->name;
    // Five seconds is well past the three after which a returning player gets the offer, so it is
    // absent here and not merely late.
    eng.RunFor(5.0);
    EXPECT_FALSE(Shown(*removeAdPanel));
    EXPECT_TRUE(Shown(*removeAdButton));
}

TEST_F(MainMenu, StartKeepsTheScreenAwakeAndAsksTheAdLayerInOrder) {
    Build();
    EXPECT_EQ(engine::Application::sleepTimeout, -1);
    // The whole list is compared, so an extra ad call at start fails the test just as a changed
    // order does.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"HideMediumBannerBottomLeft", "ShowTopBanners", "FirebaseLog MainMenu"}));
}

TEST_F(MainMenu, AReturningPlayerSeesTheMainMenuAndTheRemoveAdsOfferAfterThreeSeconds) {
    prefs().writeInt("PlayerProfile", 1);
    Build();
    EXPECT_TRUE(Shown(*mainPanel));
    EXPECT_FALSE(Shown(*profile));
    // The checks at 2.9 s and 3.1 s bracket the three seconds from both sides.
    eng.RunFor(2.9);
    EXPECT_FALSE(Shown(*removeAdPanel));
    eng.RunFor(0.2);
    EXPECT_TRUE(Shown(*removeAdPanel));
}

TEST_F(MainMenu, TheRemoveAdsOfferWaitsInGameTime) {
    prefs().writeInt("PlayerProfile", 1);
    Build();
    // With game time stopped, five seconds of running add nothing to the wait. It still needs its
    // full three seconds once the scale is back at 1, unlike the interstitial step, which counts
    // real time.
    engine::Time::timeScale = 0;
    eng.RunFor(5.0);
    EXPECT_FALSE(Shown(*removeAdPanel));
    engine::Time::timeScale = 1;
    eng.RunFor(3.1);
    EXPECT_TRUE(Shown(*removeAdPanel));
}

TEST_F(MainMenu, WithRemoveAdsUnlockedTheOfferAndTheButtonAreHiddenAfterThreeSeconds) {
    prefs().writeInt("PlayerProfile", 1);
    prefs().writeInt("RemoveAd_Unlocked", 1);
    Build(false);
    // The panel is switched on before the manager starts. Build leaves it hidden, so without this
    // line the check could not show that the manager hides it.
    removeAdPanel->SetActive(true);
    eng.RunFor(3.1);
    EXPECT_FALSE(Shown(*removeAdPanel));
    EXPECT_FALSE(Shown(*removeAdButton));
}

// The first numbers go into the store, where a negative one means that the key is missing. The
// last three fields are what the strip must then show.
struct StripCase {
    const char* label;
    std::string name;
    int age, gender, flag, avatar;
    const char* ageGender;
    int flagShown, avatarShown;
};

TEST_F(MainMenu, ThePlayerStripShowsTheStoredProfile) {
    // With nothing stored the age reads 0, the gender M, and the first flag and avatar show. A
    // stored flag of 9 is outside the list of three and falls back to index 0 as well.
    const StripCase cases[] = {
        {"empty store", "", -1, -1, -1, -1, "0 - M", 0, 0},
        {"female with flag 2", "Ana", 33, 1, 2, 1, "33 - F", 2, 1},
        {"any gender but 0 is F", "Bo", 70, 7, 0, 2, "70 - F", 0, 2},
        {"unicode name", "Zoë 農場", 17, 0, 1, 0, "17 - M", 1, 0},
        {"damaged indices show the first", "X", 20, 0, 9, -3, "20 - M", 0, 0},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        prefs().writeString("Name", c.name);
        // The cases share one store, so a missing value has to be deleted; skipping the write
        // would leave the previous case's number in place.
        for (auto [key, value] : {std::pair{"UserAge", c.age}, {"Gender", c.gender}, {"Flag", c.flag}, {"Avatar", c.avatar}})
            value < 0 ? prefs().deleteKey(key) : prefs().writeInt(key, value);
        menu->DisplayingPlayerData();
        EXPECT_EQ(menu->_nameText->text, c.name);
        EXPECT_EQ(menu->_ageGenderText->text, c.ageGender);
        // Looks at every picture, not only the expected one, so a flag left on from the case
        // before is caught.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown(*menu->_flags[i]), i == c.flagShown) << "flag " << i;
            EXPECT_EQ(Shown(*menu->_avatars[i]), i == c.avatarShown) << "avatar " << i;
        }
    }
}

TEST_F(MainMenu, AStoredFlagOutsideTheListIsLoggedOnce) {
    prefs().writeInt("Flag", 12);
    // The capture must exist before Build, because the message is logged while the manager starts.
    engine::LogCapture log;
    Build();
    EXPECT_EQ(log.count("stored flag 12"), 1);
}

TEST_F(MainMenu, CoinTextsAllShowTheBalance) {
    prefs().writeInt("CoinsData", 4200);
    Build();
    for (const auto& text : menu->_coinsText) EXPECT_EQ(text->text, "4200");
}

TEST_F(MainMenu, MainMenuToExitOrSettingsShowsTheMediumBannerWithInputOff) {
    Build();
    WatchInput();
    int garageCalls = 0;
    MenuLinks::changeGarageStatus = [&](bool) { ++garageCalls; };
    for (auto* target : {exitPanel, settings}) {
        SCOPED_TRACE(target->name);
        seen.clear();
        // The previous round left the main panel hidden, its target open and the thanks note off.
        // All three are put back so that each change seen below belongs to this transition.
        mainPanel->SetActive(true);
        target->SetActive(false);
        thanks->SetActive(true);
        menu->MainMenuToOtherPanels(target);
        // Input is off during the banner call and on again when the method returns, so this
        // transition holds the gate only for its own duration.
        EXPECT_EQ(seen, (std::vector<std::string>{"ShowMediumBannerBottomLeft input off"}));
        EXPECT_TRUE(Input());
        EXPECT_FALSE(Shown(*mainPanel));
        EXPECT_TRUE(Shown(*target));
        EXPECT_FALSE(Shown(*thanks));
    }
    EXPECT_EQ(garageCalls, 0);
}

TEST_F(MainMenu, MainMenuToGarageOpensTheGarageViewInsteadOfABanner) {
    Build();
    std::vector<std::string> garageCalls;
    // Records the gate along with the direction, which shows that the garage view opens while
    // input is still off.
    MenuLinks::changeGarageStatus = [&](bool on) { garageCalls.push_back(std::string(on ? "open" : "close") + (Input() ? " input on" : " input off")); };
    menu->MainMenuToOtherPanels(garage);
    EXPECT_EQ(garageCalls, (std::vector<std::string>{"open input off"}));
    EXPECT_EQ(ads.count("ShowMediumBannerBottomLeft"), 0);
    EXPECT_TRUE(Shown(*garage));
}

TEST_F(MainMenu, GarageBackToMainClosesTheGarageViewAndAsksForAnInterstitialWithoutWaiting) {
    Build();
    std::vector<bool> garageCalls;
    MenuLinks::changeGarageStatus = [&](bool on) { garageCalls.push_back(on); };
    ads.interstitialReady = true;
    garage->SetActive(true);
    // Input is switched off beforehand, so finding it on afterwards proves that the transition
    // turns it on itself. It does so at once although an interstitial is ready.
    eventSystem->SetActive(false);
    menu->GarageToOtherPanels(mainPanel);
    EXPECT_EQ(garageCalls, std::vector<bool>{false});
    EXPECT_EQ(ads.count("ShowInterstitialWithFillerLoading"), 1);
    EXPECT_FALSE(Shown(*garage));
    EXPECT_TRUE(Shown(*mainPanel));
    EXPECT_TRUE(Input());
    // Going on to the mode selection leaves the garage view as it is.
    garage->SetActive(true);
    menu->GarageToOtherPanels(mode);
    // The list still holds just the one entry from the first transition, so leaving for the mode
    // selection sent nothing to the garage view.
    EXPECT_EQ(garageCalls, std::vector<bool>{false});
    EXPECT_TRUE(Shown(*mode));
}

// The transitions with the interstitial step: what shows at once and what 2.5 s of real time later.
struct StepCase {
    const char* label;
    // The four transitions share one signature, so a single table can call them through a member
    // pointer.
    void (MainMenuManager::*op)(engine::GameObject*);
    bool interstitial;
    bool targetAtOnce;  // the target shows before the wait
    bool inputDuringWait;
};

TEST_F(MainMenu, TheInterstitialStepWaitsTwoAndAHalfRealSecondsOnlyWhenAnAdIsOffered) {
    // With an ad, going back from settings or exit delays the target and blocks input; leaving the
    // levels delays it but keeps input on; leaving the weather panel shows it at once. Without an
    // ad all four show it at once with input on.
    const StepCase cases[] = {
        {"settings back, ad", &MainMenuManager::SettingsToMain, true, false, false},
        {"settings back, no ad", &MainMenuManager::SettingsToMain, false, true, true},
        {"exit back, ad", &MainMenuManager::ExitToMain, true, false, false},
        {"exit back, no ad", &MainMenuManager::ExitToMain, false, true, true},
        {"levels on, ad", &MainMenuManager::LevelsToOtherPanels, true, false, true},
        {"levels on, no ad", &MainMenuManager::LevelsToOtherPanels, false, true, true},
        {"weather on, ad", &MainMenuManager::WeatherTOOtherPanel, true, true, true},
        {"weather on, no ad", &MainMenuManager::WeatherTOOtherPanel, false, true, true},
    };
    Build();
    // If the wait ran on game time, the delayed targets would never appear with the scale at 0.
    engine::Time::timeScale = 0;  // the wait is in real time
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ads.calls.clear();
        ads.interstitialReady = c.interstitial;
        for (auto* p : {mainPanel, settings, exitPanel, levels, weather}) p->SetActive(false);
        // The same target serves every row. It is none of the panels being left, so its active
        // flag reflects only what the transition did.
        auto* target = mode;
        target->SetActive(false);
        (menu->*c.op)(target);
        EXPECT_EQ(ads.count("ShowInterstitialWithFillerLoading"), c.interstitial ? 1 : 0);
        EXPECT_EQ(Shown(*target), c.targetAtOnce);
        EXPECT_EQ(Input(), c.inputDuringWait);
        // Checks at 2.4 s and, after the next run, at 2.55 s bracket the wait. In the rows without
        // a wait the target must simply stay shown.
        eng.RunFor(2.4);
        EXPECT_EQ(Shown(*target), c.targetAtOnce);
        eng.RunFor(0.15);
        EXPECT_TRUE(Shown(*target));
        EXPECT_TRUE(Input());
    }
}

TEST_F(MainMenu, SettingsAndExitBackHideTheirPanelAndTheBannerFirst) {
    Build();
    for (auto [op, panel] : {std::pair{&MainMenuManager::SettingsToMain, settings}, {&MainMenuManager::ExitToMain, exitPanel}}) {
        ads.calls.clear();
        panel->SetActive(true);
        mainPanel->SetActive(false);
        (menu->*op)(mainPanel);
        // The full list is compared, so a request for an interstitial would fail here too.
        EXPECT_EQ(ads.calls, std::vector<std::string>{"HideMediumBannerBottomLeft"});
        EXPECT_FALSE(Shown(*panel));
        EXPECT_TRUE(Shown(*mainPanel));
    }
}

TEST_F(MainMenu, WeatherToAnotherPanelShowsItBeforeTheAdAndAgainAfter) {
    Build();
    ads.interstitialReady = true;
    bool shownAtAd = false;
    // Looks at the target from inside the ad call; a check after the method returns could not tell
    // whether the panel was shown before or after the ad.
    ads.probe = [&](const std::string& call) {
        if (call == "ShowInterstitialWithFillerLoading") shownAtAd = Shown(*levels);
    };
    weather->SetActive(true);
    levels->SetActive(false);
    menu->WeatherTOOtherPanel(levels);
    EXPECT_TRUE(shownAtAd);
    EXPECT_FALSE(Shown(*weather));
    levels->SetActive(false);  // hidden by something else meanwhile: the step shows it again
    eng.RunFor(2.55);
    EXPECT_TRUE(Shown(*levels));
}

TEST_F(MainMenu, ChoosingAModeStoresItAndOpensItsLevels) {
    Build();
    auto& lm = Object("Levels", nullptr, false).AddComponent<LevelsManager>();
    auto& animalButton = ButtonObject("AnimalLevel0");
    auto& cargoButton = ButtonObject("CargoLevel0");
    lm.animalLevels = {&animalButton};
    lm.cargoLevels = {&cargoButton};
    lm.gameObject().SetActive(true);
    eng.Step();
    // The levels manager has already drawn both rows in its first frame. Both buttons are locked
    // again so that an unlocked one shows which row the menu had redrawn.
    animalButton.interactable = cargoButton.interactable = false;

    mode->SetActive(true);
    menu->SelectCargoMode();
    EXPECT_EQ(prefs().readString("SelectedMode"), "CargoMode");
    EXPECT_FALSE(Shown(*mode));
    EXPECT_TRUE(Shown(*levels));
    EXPECT_TRUE(Shown(*cargoSub));
    EXPECT_FALSE(Shown(*animalSub));
    EXPECT_TRUE(cargoButton.interactable) << "the cargo row is redrawn";
    EXPECT_FALSE(animalButton.interactable);

    // Going back also switches off the cargo list; left on, it would show together with the animal
    // list at the next choice.
    menu->BackToModeSelection();
    EXPECT_EQ(prefs().readString("SelectedMode"), "None");
    EXPECT_FALSE(Shown(*levels));
    EXPECT_FALSE(Shown(*cargoSub));
    EXPECT_TRUE(Shown(*mode));

    menu->SelectAnimalTransportMode();
    EXPECT_EQ(prefs().readString("SelectedMode"), "AnimalTransportMode");
    EXPECT_TRUE(Shown(*animalSub));
    EXPECT_FALSE(Shown(*cargoSub));
    EXPECT_TRUE(animalButton.interactable);
    EXPECT_TRUE(Input());
}

TEST_F(MainMenu, BackFromModeSelectionShowsTheGarageAgainWithoutSoundOrAd) {
    Build();
    // Removes the three calls made at start, so the empty list at the end speaks only for this
    // method.
    ads.calls.clear();
    garage->SetActive(false);
    menu->BackFromModeSelection(mainPanel);
    EXPECT_TRUE(Shown(*garage));
    EXPECT_TRUE(Shown(*mainPanel));
    EXPECT_TRUE(ads.calls.empty());
}

struct RewardCase {
    Rewarded outcome;
    int coins;
    bool noInternetShown, noAdShown;
};

TEST_F(MainMenu, CoinRewardButtonsPayOnlyForAWatchedAd) {
    // A watched ad adds 1000 to the stored 500. The other three outcomes leave the balance alone,
    // and Nothing also shows no message panel.
    const RewardCase cases[] = {
        {Rewarded::Reward, 1500, false, false},
        {Rewarded::NoInternet, 500, true, false},
        {Rewarded::NotAvailable, 500, false, true},
        {Rewarded::Nothing, 500, false, false},
    };
    Build();
    for (const auto& c : cases) {
        prefs().writeInt("CoinsData", 500);
        // Writing the store directly does not redraw the texts, so they are brought back to 500
        // here; otherwise the unpaid cases would still show 1500.
        menu->UpdateCoins();
        noInternet->SetActive(false);
        noAd->SetActive(false);
        ads.rewarded = c.outcome;
        rewardButton->Click();
        EXPECT_EQ(prefs().readInt("CoinsData"), c.coins);
        EXPECT_EQ(menu->_coinsText[1]->text, std::to_string(c.coins));
        EXPECT_EQ(Shown(*noInternet), c.noInternetShown);
        EXPECT_EQ(Shown(*noAd), c.noAdShown);
    }
}

TEST_F(MainMenu, ThreeTapsOpenTheDebugConsoleAndOneClosesIt) {
    Build();
    auto& console = Object("Console", nullptr, false);
    menu->_InGameDebugger = &console;
    // The third tap opens the console and the fourth closes it. After that counting starts again
    // from zero, so it takes taps five, six and seven to reopen it.
    const bool expected[] = {false, false, true, false, false, false, true};
    for (size_t tap = 0; tap < std::size(expected); ++tap) {
        menu->ToggleInGameDebugger();
        EXPECT_EQ(Shown(console), expected[tap]) << "tap " << tap + 1;
    }
}

TEST_F(MainMenu, TheDebugTapCountStartsOverWithTheScene) {
    Build();
    auto& console = Object("Console", nullptr, false);
    menu->_InGameDebugger = &console;
    menu->ToggleInGameDebugger();
    // Two taps are now pending. If the count outlived the manager, the first tap after the reload
    // would open the console.
    menu->ToggleInGameDebugger();
    // The scene reloads: a new manager.
    engine::Destroy(menu->gameObject());
    eng.Step();
    // Points menu and the other fields at the new objects. The console has no parent in the old
    // scene, so it survives and only has to be assigned again.
    Build();
    menu->_InGameDebugger = &console;
    menu->ToggleInGameDebugger();
    EXPECT_FALSE(Shown(console));
    menu->ToggleInGameDebugger();
    EXPECT_FALSE(Shown(console));
    menu->ToggleInGameDebugger();
    EXPECT_TRUE(Shown(console));
}

TEST_F(MainMenu, TheDebugToggleWithoutAConsoleDoesNothing) {
    Build();
    menu->ToggleInGameDebugger();
    menu->ToggleInGameDebugger();
    menu->ToggleInGameDebugger();
    EXPECT_EQ(menu->clickCount, 0);
}

TEST_F(MainMenu, LinksOpenOnlyWebAndStoreAddresses) {
    Build();
    menu->MoreGames("https://play.google.com/store/apps/developer?id=Tolvek");
    menu->OpenLink("file:///etc/passwd");
    // The list holds the web address alone, so the file address was dropped without being opened.
    EXPECT_EQ(engine::Application::OpenedUrls(), std::vector<std::string>{"https://play.google.com/store/apps/developer?id=Tolvek"});
}

TEST_F(MainMenu, PlayScriptsReachTheTransitionsByPanelName) {
    Build();
    mainPanel->SetActive(true);
    EXPECT_EQ(engine::Operations::Call("MainMenuManager.MainMenuToOtherPanels", {"SettingsPanel"}), "");
    EXPECT_TRUE(Shown(*settings));
    // An empty result means success. An unknown panel gives back a message with the name in it, so
    // a play script's author can see which name failed.
    EXPECT_NE(engine::Operations::Call("MainMenuManager.MainMenuToOtherPanels", {"NoSuchPanel"}).find("NoSuchPanel"), std::string::npos);
    EXPECT_EQ(engine::Operations::Call("MainMenuManager.OnRewardCoins", {"250"}), "");
    // The argument arrives as text and is turned into a number; from an empty balance 250 coins
    // give exactly 250.
    EXPECT_EQ(prefs().readInt("CoinsData"), 250);
}

TEST_F(MainMenu, TheFirstManagerStaysTheInstance) {
    Build();
    auto* first = menu;
    auto& second = Object("Second").AddComponent<MainMenuManager>();
    EXPECT_EQ(MainMenuManager::Instance.get(), first);
    engine::Destroy(first->gameObject());
    // The second manager still exists at this point, but it does not move up: the instance is
    // simply empty once the first is destroyed.
    EXPECT_FALSE(MainMenuManager::Instance);
    (void)second;
}

}  // namespace
