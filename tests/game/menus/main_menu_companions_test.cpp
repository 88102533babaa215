// The garage, profile, shop, daily reward and exit panel together with the main menu and its shared sounds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "game/menus/daily_reward7.h"
#include "game/menus/garage_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/player_profile_manager.h"
#include "game/menus/shop_with_ads.h"
#include "game/menus/sound_and_settings_manager.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using engine::GameObject;
using menu_test::Rewarded;

// BuildMenu hands this to the menu, and the exit-rating test compares it with the last opened
// address, so that test checks the exact page and not just that something opened.
constexpr const char* kStorePage = "market://details?id=com.tolvek.mudroad";

// Each Build method creates its host inactive, fills the component's fields and then activates it,
// so a component never wakes with half of its references. BuildMenu has to run first, because the
// garage and profile builders look up their parents in panels. Tests then call eng.Step() to give
// the components their first frame.
class MenuCompanions : public menu_test::MenuTest {
protected:
    MenuCompanions() { engine::Debug::SetEchoToStderr(false); }

    // The main menu with the panels, strips and prompts its companions reach, and the shared sounds.
    void BuildMenu() {
        auto& root = Object("MainMenuManager", nullptr, false);
        menu = &root.AddComponent<MainMenuManager>();
        // Each panel goes both into the menu's own list and into the panels map under the same
        // name, so a test can pass the menu exactly the object it already knows.
        for (const char* name : {"MainMenu", "Garage", "ExitPanel", "ProfilePanel"}) {
            auto& p = Object(name);
            menu->_allPanels.emplace_back(&p);
            panels[name] = &p;
        }
        menu->_mainMenuPanelData._panel = panels["MainMenu"];
        menu->_garagePanelData._panel = panels["Garage"];
        menu->_exitPanelData._panel = panels["ExitPanel"];
        menu->_profilePanelData._panel = panels["ProfilePanel"];
        eventSystem = &Object("EventSystem");
        menu->_eventSystem = eventSystem;
        menu->_nameText = &TextObject("Name");
        menu->_ageGenderText = &TextObject("AgeGender");
        for (int i = 0; i < 3; ++i) {
            menu->_flags.emplace_back(&Object("Flag" + std::to_string(i)));
            menu->_avatars.emplace_back(&Object("Avatar" + std::to_string(i)));
        }
        menu->_coinsText = {&TextObject("CoinsMain"), &TextObject("CoinsGarage")};
        // The stars are stored in rating order, so list index 0 is "ExitStar1". Each gets one
        // hidden child, which must stay the first child because Lit() reads GetChild(0).
        for (int i = 0; i < 5; ++i) {
            auto& star = Object("ExitStar" + std::to_string(i + 1), panels["ExitPanel"]);
            Object("Lit", &star, false);
            menu->_rateUsExit.emplace_back(&star);
        }
        menu->_thanks = &Object("Thanks", panels["ExitPanel"], false);
        menu->_storePageUrl = kStorePage;
        menu->_noInternetPanel = &Object("NoInternet", nullptr, false);
        menu->_noAdPanel = &Object("NoAd", nullptr, false);
        menu->_removeAdPanel = &Object("RemoveAdPanel", nullptr, false);
        menu->_RemoveAdBtn = &Object("RemoveAdButton");

        auto& soundHost = Object("Sounds", nullptr, false);
        sounds = &soundHost.AddComponent<SoundAndSettingsManager>();
        auto clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"ui", 0.2f});
        // The three sources share one clip but are separate components, so isPlaying() on one of
        // them tells which sound was asked for.
        for (auto* slot : {&sounds->_clickButtonSound, &sounds->_clickTapSound, &sounds->_rewardSuccessSound}) {
            auto& source = Object("Sound", &soundHost).AddComponent<engine::AudioSource>();
            source.clip = clip;
            *slot = &source;
        }
        soundHost.SetActive(true);
        root.SetActive(true);
    }

    // The host is a child of the garage panel, so it is active in the scene only while that panel
    // is. Called before BuildMenu, the map lookup would insert a null panel and the host would get
    // no parent.
    void BuildGarage() {
        auto& host = Object("GarageManager", panels["Garage"], false);
        garage = &host.AddComponent<GarageManager>();
        garage->_mainCamera = &Object("MainCamera");
        tryIt = &ButtonObject("TryIt", &host);
        garage->_tryItButton = tryIt;
        for (int i = 0; i < 3; ++i) {
            garage->_cars.emplace_back(&Object("Truck" + std::to_string(i), &host));
            // The prices come out as 0, 1000 and 2000, so one step on from the first truck reaches
            // the one that costs 1000.
            garage->_prices.push_back(1000 * i);
            garage->_specifications.push_back({});
        }
        host.SetActive(true);
    }

    // The three pages hang under the profile panel, but the manager's own object stands outside
    // it. The manager therefore stays active when the menu hides that panel, as it does after
    // saving.
    void BuildProfile() {
        auto& host = Object("PlayerProfileManager", nullptr, false);
        profile = &host.AddComponent<PlayerProfileManager>();
        profile->_ProfilePanel = &Object("ProfilePage", panels["ProfilePanel"], false);
        profile->_AvatarPanel = &Object("AvatarPage", panels["ProfilePanel"], false);
        profile->_CountryPanel = &Object("CountryPage", panels["ProfilePanel"], false);
        profile->_nameInputField = &Object("NameField", &host).AddComponent<engine::InputField>();
        profile->UpButton = &Object("Up", &host);
        Object("Enabled", profile->UpButton.get());
        for (int i = 0; i < 3; ++i) {
            auto& picture = Object("AvatarPicture" + std::to_string(i), &host);
            profile->_avatarSelectors.emplace_back(&Object("Mark", &picture, false));
            profile->_flagSelectors.emplace_back(&Object("FlagMark" + std::to_string(i), &host, false));
        }
        host.SetActive(true);
    }

    // The shop gets a single item at index 0 with a counter of 1, so one paid ad is enough to
    // unlock it.
    void BuildShop() {
        auto& host = Object("Shop", nullptr, false);
        shop = &host.AddComponent<ShopWithAds>();
        ButtonCounter removeAd;
        removeAd.id = "RemoveAd";
        removeAd.startingCounter = 1;
        removeAd.WatchAdBtn = &ButtonObject("RemoveAdItem", &host);
        removeAd.counterText = &TextObject("RemoveAdCounter");
        shop->buttonCounters.push_back(removeAd);
        host.SetActive(true);
    }

    std::vector<std::string> CoinTexts() const {
        std::vector<std::string> texts;
        for (const auto& text : menu->_coinsText) texts.push_back(text->text);
        return texts;
    }
    // Counts stars by the active flag of their first child alone. Because activeSelf ignores
    // parents, a count of 0 after the exit panel has closed means the stars were really switched
    // off, not just hidden along with the panel.
    int Lit() const {
        int lit = 0;
        for (const auto& star : menu->_rateUsExit) lit += star->transform().GetChild(0).gameObject().activeSelf() ? 1 : 0;
        return lit;
    }

    // These stay null until the matching Build method has run, so a test may use only the parts it
    // has built.
    MainMenuManager* menu = nullptr;
    SoundAndSettingsManager* sounds = nullptr;
    GarageManager* garage = nullptr;
    PlayerProfileManager* profile = nullptr;
    ShopWithAds* shop = nullptr;
    engine::Button* tryIt = nullptr;
    GameObject* eventSystem = nullptr;
    std::map<std::string, GameObject*> panels;
};

// --- the exit panel -------------------------------------------------------------------------------

TEST_F(MenuCompanions, AnExitRatingLightsItsStarsOpensTheStoreForFourOrFiveAndClosesHalfASecondLater) {
    struct Case {
        int index;
        int lit;
        bool store;
    };
    // The index counts from 0: index 2 lights three stars and stays in the game, index 3 lights
    // four and opens the store. Out of range, -1 lights none, while 9 lights all five and counts
    // as a top rating.
    const Case cases[] = {{-1, 0, false}, {0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 4, true}, {4, 5, true}, {9, 5, true}};
    // A stored profile makes the first frame open the main menu; without it the menu would start
    // on the profile panel.
    prefs().writeInt("PlayerProfile", 1);
    BuildMenu();
    eng.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // All cases share one store and one scene, so what the previous case left behind is reset
        // first. Otherwise the 1 written for index 3 would still be there for index 4.
        prefs().writeInt("Rateus", 0);
        panels["MainMenu"]->SetActive(false);
        panels["ExitPanel"]->SetActive(true);
        menu->_thanks->SetActive(false);
        // The list of opened addresses keeps growing over the cases, so only the difference in
        // size shows whether this case opened one.
        const size_t opened = engine::Application::OpenedUrls().size();
        EXPECT_EQ(engine::Operations::Call("MainMenuManager.CheckRateUsExit", {std::to_string(c.index)}), "");
        EXPECT_TRUE(sounds->_clickTapSound->isPlaying());
        EXPECT_EQ(Lit(), c.lit);
        EXPECT_TRUE(menu->_thanks->activeSelf());
        EXPECT_EQ(engine::Application::OpenedUrls().size() - opened, c.store ? 1u : 0u);
        EXPECT_EQ(prefs().readInt("Rateus"), c.store ? 1 : 0);
        // The two runs bracket the half second: at 0.45 s the panel must still be open, at 0.55 s
        // it must be closed.
        eng.RunFor(0.45);
        EXPECT_TRUE(panels["ExitPanel"]->activeSelf());
        eng.RunFor(0.1);
        EXPECT_FALSE(panels["ExitPanel"]->activeSelf());
        EXPECT_TRUE(panels["MainMenu"]->activeSelf());
        EXPECT_EQ(Lit(), 0);
    }
    EXPECT_EQ(engine::Application::OpenedUrls().back(), kStorePage);
}

TEST_F(MenuCompanions, AStorePageTheEngineRefusesIsNotRecordedAsRated) {
    BuildMenu();
    // Index 4 would normally be recorded as a rating, so a stored 0 afterwards shows that the
    // record depends on the address really being opened.
    menu->_storePageUrl = "javascript:alert(1)";
    eng.Step();
    engine::LogCapture log;
    menu->CheckRateUsExit(4);
    EXPECT_EQ(prefs().readInt("Rateus"), 0);
    EXPECT_TRUE(log.contains("Refused to open the address"));
}

// --- the garage -----------------------------------------------------------------------------------

TEST_F(MenuCompanions, TheMenuSwitchesTheGarageViewOnAndOffThroughItsPanels) {
    prefs().writeInt("PlayerProfile", 1);
    BuildMenu();
    BuildGarage();
    eng.Step();
    // The link between menu and garage is not replaced here, so the flag changes only if the
    // garage manager really answers the menu's transitions.
    menu->MainMenuToOtherPanels(panels["Garage"]);
    EXPECT_TRUE(garage->isInGarage);
    menu->GarageToOtherPanels(panels["MainMenu"]);
    EXPECT_FALSE(garage->isInGarage);
    EXPECT_FLOAT_EQ(garage->_cameraMoveSpeed, 0.5f);
}

TEST_F(MenuCompanions, ABoughtTruckShowsTheNewBalanceInEveryCoinText) {
    prefs().writeInt("CoinsData", 1500);
    BuildMenu();
    BuildGarage();
    eng.Step();
    // Moves from truck 0 to truck 1, so the purchase takes 1000 from the 1500 and leaves 500.
    garage->NextCar();
    EXPECT_TRUE(sounds->_clickTapSound->isPlaying());
    garage->BuyCar();
    EXPECT_EQ(CoinTexts(), (std::vector<std::string>{"500", "500"}));
}

TEST_F(MenuCompanions, ATryItAdThatCannotStartShowsTheMenusMatchingPanel) {
    prefs().writeInt("PlayerProfile", 1);
    BuildMenu();
    BuildGarage();
    eng.Step();
    menu->MainMenuToOtherPanels(panels["Garage"]);
    eng.Step();  // the garage starts with its panel
    garage->NextCar();
    // The outcome is set before each click, so the same button runs through no connection, no ad
    // and a paid reward in turn. Only the last may make truck 1 owned and the current vehicle.
    ads.rewarded = Rewarded::NoInternet;
    tryIt->onClick.Invoke();
    EXPECT_TRUE(menu->_noInternetPanel->activeSelf());
    EXPECT_TRUE(sounds->_clickButtonSound->isPlaying());
    ads.rewarded = Rewarded::NotAvailable;
    tryIt->onClick.Invoke();
    EXPECT_TRUE(menu->_noAdPanel->activeSelf());
    EXPECT_FALSE(GarageManager::IsOwned(1));
    ads.rewarded = Rewarded::Reward;
    tryIt->onClick.Invoke();
    EXPECT_TRUE(GarageManager::IsOwned(1));
    EXPECT_EQ(prefs().readInt("CurrentVehicle"), 1);
}

// --- the profile ----------------------------------------------------------------------------------

TEST_F(MenuCompanions, TheMenusProfileButtonShowsTheProfilePage) {
    prefs().writeInt("PlayerProfile", 1);
    BuildMenu();
    BuildProfile();
    eng.Step();
    menu->MainMenuProfileClick(panels["ProfilePanel"]);
    EXPECT_TRUE(profile->_ProfilePanel->activeSelf());
}

TEST_F(MenuCompanions, TheAgeArrowsTapOnlyWhileTheAgeMoves) {
    BuildMenu();
    BuildProfile();
    eng.Step();
    profile->AgeDown();  // at 17
    EXPECT_FALSE(sounds->_clickTapSound->isPlaying());
    profile->AgeUp();
    EXPECT_TRUE(sounds->_clickTapSound->isPlaying());
    // The tap from AgeUp would still be playing, so it is stopped; otherwise the last check could
    // not tell an old tap from a new one.
    sounds->_clickTapSound->Stop();
    // 70 is the upper end as 17 is the lower. Setting it directly saves the 52 presses from 18.
    profile->currentAge = 70;
    profile->AgeUp();
    EXPECT_FALSE(sounds->_clickTapSound->isPlaying());
}

TEST_F(MenuCompanions, SavingTheProfileOpensTheMainMenuWithTheInterstitialStepAndTheRemoveAdsOfferThreeSecondsLater) {
    BuildMenu();
    BuildProfile();
    eng.Step();
    ASSERT_TRUE(panels["ProfilePanel"]->activeSelf());  // a first start
    ads.interstitialReady = true;
    std::vector<std::string> seen;
    // The probe runs inside the ad call and notes what the player sees at that moment. It shows
    // that the main menu is already open and input is on before the interstitial starts.
    ads.probe = [&](const std::string& call) {
        seen.push_back(call + (eventSystem->activeSelf() ? " input on" : " input off") +
                       (panels["MainMenu"]->activeSelf() ? ", main menu shown" : ""));
    };
    profile->_nameInputField->Type("Zoë 🚜");
    profile->SavePlayerProfile();
    EXPECT_EQ(prefs().readString("Name"), "Zoë 🚜");
    EXPECT_EQ(prefs().readInt("PlayerProfile"), 1);
    EXPECT_EQ(menu->_nameText->text, "Zoë 🚜");
    EXPECT_EQ(menu->_ageGenderText->text, "17 - M");
    EXPECT_FALSE(panels["ProfilePanel"]->activeSelf());
    EXPECT_FALSE(profile->_CountryPanel->activeSelf());
    EXPECT_EQ(seen, (std::vector<std::string>{"ShowInterstitialWithFillerLoading input on, main menu shown"}));
    panels["MainMenu"]->SetActive(false);  // the interstitial step shows it again 2.5 s later
    eng.RunFor(2.45);
    EXPECT_FALSE(panels["MainMenu"]->activeSelf());
    eng.RunFor(0.1);
    EXPECT_TRUE(panels["MainMenu"]->activeSelf());
    // Counted from the save, the checks fall at 5.45 s and 5.65 s. The offer's three seconds begin
    // only after the 2.5 s interstitial step, so it is due at 5.5 s.
    eng.RunFor(2.9);
    EXPECT_FALSE(menu->_removeAdPanel->activeSelf());
    eng.RunFor(0.2);
    EXPECT_TRUE(menu->_removeAdPanel->activeSelf());
}

TEST_F(MenuCompanions, SavingWithRemoveAdsUnlockedHidesTheOfferAndTheButton) {
    prefs().writeInt("RemoveAd_Unlocked", 1);
    BuildMenu();
    BuildProfile();
    eng.Step();
    profile->SavePlayerProfile();
    eng.RunFor(3.1);
    EXPECT_FALSE(menu->_removeAdPanel->activeSelf());
    EXPECT_FALSE(menu->_RemoveAdBtn->activeSelf());
}

// --- the shop and the daily reward ----------------------------------------------------------------

TEST_F(MenuCompanions, UnlockingRemoveAdHidesTheMenusButtonAtOnceAndAtEveryLaterStart) {
    BuildMenu();
    BuildShop();
    eng.Step();
    ASSERT_TRUE(menu->_RemoveAdBtn->activeSelf());
    shop->OnClick_ShowAd(0);  // the stand-in pays at once
    EXPECT_FALSE(menu->_RemoveAdBtn->activeSelf());
    EXPECT_TRUE(sounds->_rewardSuccessSound->isPlaying());
    EXPECT_EQ(prefs().readInt("AdsRemovedInit"), 1);

    // The button is still hidden from the unlock, so it is shown again by hand. Without this the
    // last check would pass even if the later shop did nothing.
    menu->_RemoveAdBtn->SetActive(true);
    ShopWithAds& later = Object("LaterShop").AddComponent<ShopWithAds>();
    eng.Step();
    (void)later;
    EXPECT_FALSE(menu->_RemoveAdBtn->activeSelf());
}

TEST_F(MenuCompanions, ADailyGiftIntoTheMenusBalanceShowsInEveryCoinText) {
    prefs().writeInt("CoinsData", 40);
    BuildMenu();
    auto& host = Object("DailyReward", nullptr, false);
    auto& daily = host.AddComponent<DailyReward7>();
    // This is the key the menu reads its balance from, so the gift of 250 is added to the stored
    // 40 and the texts must show 290.
    daily.coinPref = "CoinsData";
    daily.rewardButtons[0].reward = 250;
    host.SetActive(true);
    eng.Step();
    daily.OnGetRewardButton();
    EXPECT_EQ(CoinTexts(), (std::vector<std::string>{"290", "290"}));
}

}  // namespace
