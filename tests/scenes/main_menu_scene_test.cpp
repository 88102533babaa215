// The "MainMenu" scene as the game builds it from content: its panels and names, the level rows,
// the garage set, the gifts into the balance, the addresses and sounds, the road to the loading
// panel, and stored values from an old or damaged store.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/application.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "game/core/splash.h"
#include "game/menus/daily_reward7.h"
#include "game/menus/garage_manager.h"
#include "game/menus/levels_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/rate_us_handler.h"
#include "game/menus/sound_and_settings_manager.h"
#include "scenes/build_list.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/main_menu/main_menu_content.h"
#include "scenes/main_menu/main_menu_parts.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using engine::GameObject;

// The tests drive the menu as a player would, by clicking named objects, and then look at
// visibility, texts and stored values. Prices, coins and addresses are compared with the same
// content files the scene is built from, so editing the content does not break them. Preferences
// that a test relies on are written before Open.
class MainMenuScene : public menu_test::MenuTest {
protected:
    MainMenuScene() {
        std::string error;
        content = *scenes::LoadMenuContent(engine::Application::contentPath, error);
        scenes::RegisterBuildList();
    }

    // Loads the scene and runs its first frames (creation, start, the first update).
    void Open() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
        eng.Step();
        eng.Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
    }

    // Finds hidden objects too, since many panels start closed. A wrong name throws with that name
    // in the message, which ends the test at the cause instead of at a null object later on.
    static GameObject& Get(const std::string& name) {
        GameObject* object = GameObject::FindIncludingInactive(name);
        if (!object) throw std::runtime_error("no object " + name);
        return *object;
    }
    // True only if the object and all its parents are active, so a button inside a closed panel
    // counts as not visible.
    static bool Visible(const std::string& name) { return Get(name).activeInHierarchy(); }
    // Throws when the object has no button or the button refuses the click. A locked or missing
    // control therefore cannot pass for one that was pressed.
    static void Click(const std::string& name) {
        auto* button = Get(name).GetComponent<engine::Button>();
        if (!button || !button->Click()) throw std::runtime_error(name + " took no click");
    }
    // Works on hidden texts as well, which lets a test read the garage's balance while the main
    // menu is open. The object must carry a text component.
    static std::string TextOf(const std::string& name) { return Get(name).GetComponent<engine::Text>()->text; }

    scenes::MenuContent content;
};

// Nothing is stored beforehand, so this is the path of a new player: the profile instead of the
// main menu, with the daily gift due.
TEST_F(MainMenuScene, AFirstStartOpensTheProfileWithTheDueGiftOverItAndTheGiftReachesEveryCoinText) {
    Open();
    for (const char* panel : {"MainMenu", "Garage", "ExitPanel", "SettingsPanel", "ModeSelection", "LevelSelection",
                              "WeatherSelection", "Profile", "ShopPanel", "DailyRewardPanel", "RateUsPanel",
                              "NoInternetPanel", "NoAdPanel", "RemoveAdPanel", "InGameDebugger", "LoadingPanel"})
        EXPECT_NO_THROW(Get(panel)) << panel;
    EXPECT_TRUE(Visible("ProfilePage"));
    EXPECT_FALSE(Visible("AvatarPage"));
    EXPECT_FALSE(Visible("MainMenu"));
    EXPECT_TRUE(Visible("DailyRewardPanel"));
    EXPECT_EQ(TextOf("DailyCountdownText"), "Claim Now!");

    Click("ClaimNowButton");
    // Reading with a default of -1 tells a key that was never written from one that holds 0. The
    // next line uses this to show that the balance has one key and TotalCoins stays unwritten.
    EXPECT_EQ(prefs().readInt("CoinsData", -1), content.menu.dailyReward[0].coins);
    EXPECT_EQ(prefs().readInt("TotalCoins", -1), -1);
    EXPECT_EQ(TextOf("MenuCoinsText"), std::to_string(content.menu.dailyReward[0].coins));
    EXPECT_EQ(TextOf("GarageCoinsText"), std::to_string(content.menu.dailyReward[0].coins));
    EXPECT_EQ(TextOf("RewardGrantedText"), "YOU HAVE GOT " + std::to_string(content.menu.dailyReward[0].coins) + "$ COINS");
    // Object names count from 1 and the content list from 0, so the first gift belongs to
    // DaySlot1.
    EXPECT_TRUE(Visible("DaySlot1Claimed"));
}

TEST_F(MainMenuScene, EachModeHasTenLevelButtonsMarkedPlayedCurrentOrLockedAndALockedOneOpensForAnAd) {
    // A stored profile makes the scene open on the main menu instead of the profile page.
    prefs().writeInt("PlayerProfile", 1);
    // The value 2 means two levels are done: 1 and 2 show as played, 3 is current and 4 to 10 are
    // locked.
    prefs().writeInt("AnimalUnlockedLevel", 2);
    Open();
    Click("MainMenuPlayButton");
    Click("SelectButton");
    eng.RunFor(0.1);
    Click("AnimalModeButton");
    ASSERT_TRUE(Visible("AnimalLevels"));
    EXPECT_FALSE(Visible("CargoLevels"));
    for (int n = 1; n <= 10; ++n) {
        const std::string level = "AnimalLevel" + std::to_string(n);
        EXPECT_EQ(Visible(level + "Played"), n <= 2) << level;
        EXPECT_EQ(Visible(level + "Current"), n == 3) << level;
        EXPECT_EQ(Visible(level + "Locked"), n > 3) << level;
        EXPECT_EQ(Get(level).GetComponent<engine::Button>()->interactable, n <= 3) << level;
        // Only the current level's marker may pulse; a tween left running on another row would be
        // caught here.
        EXPECT_EQ(engine::Tweens::IsTweening(Get(level + "Current")), n == 3) << level;
    }

    // The outcome of the ad is set before the click that asks for it.
    ads.rewarded = menu_test::Rewarded::Reward;
    Click("AnimalLevel6Unlock");
    // The key uses the zero-based index, so button 6 is stored under 5. The level opens out of
    // turn, although 4 and 5 are still locked.
    EXPECT_EQ(prefs().readInt("AnimalRewardedLevel5", 0), 1);
    EXPECT_TRUE(Visible("AnimalLevel6Current"));
    EXPECT_FALSE(Visible("AnimalLevel6Locked"));
    EXPECT_TRUE(Get("AnimalLevel6").GetComponent<engine::Button>()->interactable);

    // With no connection the click must grant nothing: the panel explains why, and the key for
    // level 8, index 7, stays at its default.
    ads.rewarded = menu_test::Rewarded::NoInternet;
    Click("AnimalLevel8Unlock");
    EXPECT_TRUE(Visible("NoInternetPanel"));
    EXPECT_EQ(prefs().readInt("AnimalRewardedLevel7", 0), 0);

    Click("LevelsBackButton");
    // Cargo keeps its own progress. The two animal levels done above do not count here, so the
    // first cargo level is the current one.
    Click("CargoModeButton");
    EXPECT_TRUE(Visible("CargoLevels"));
    EXPECT_TRUE(Visible("CargoLevel1Current"));
    EXPECT_TRUE(Visible("CargoLevel10Locked"));
}

TEST_F(MainMenuScene, TheGarageSetParksEveryTruckBeforeItsViewpointWithItsPriceAndTruckZeroOwned) {
    prefs().writeInt("PlayerProfile", 1);
    Open();
    GarageManager& garage = *GarageManager::instance;
    ASSERT_EQ(garage.carCount(), int(content.trucks.trucks.size()));
    for (int i = 0; i < garage.carCount(); ++i) {
        GameObject& truck = Get("GarageTruck" + std::to_string(i));
        const engine::Transform& view = Get("GarageView" + std::to_string(i)).transform();
        // Compares the objects themselves, not just their number. Truck, price and viewpoint share
        // one index, so a list in a different order would sell one truck at the price of another.
        EXPECT_EQ(garage._cars[size_t(i)].get(), &truck);
        EXPECT_EQ(garage._prices[size_t(i)], content.trucks.trucks[size_t(i)].price);
        std::vector<engine::MeshFilter*> meshes;
        truck.GetComponentsInChildren(meshes);
        EXPECT_GE(meshes.size(), 6u) << i;  // chassis, cab, bed and the wheels
        // In front of its own viewpoint, a few metres away, and nearer to it than to any other.
        const engine::Vector3 toTruck = truck.transform().position() - view.position();
        // A dot product above 0.8 puts the truck within about 37 degrees of the direction in which
        // the viewpoint looks.
        EXPECT_GT(engine::Vector3::Dot(toTruck.normalized(), view.forward()), 0.8f) << i;
        EXPECT_NEAR(toTruck.magnitude(), 7.9f, 1.0f) << i;
    }
    // Truck 0 is recorded as owned just by opening the menu, so a new player has something to
    // drive.
    EXPECT_EQ(prefs().readInt("UnlockedCar0", 0), 1);

    Click("MainMenuPlayButton");
    EXPECT_TRUE(garage.isInGarage);
    EXPECT_TRUE(Visible("SelectButton"));
    // The garage opens on truck 0, the first in the row, so there is nothing to its left; it is
    // owned, so there is nothing to buy either.
    EXPECT_FALSE(Visible("GarageLeftButton"));
    EXPECT_FALSE(Visible("BuyButton"));
    Click("GarageRightButton");
    EXPECT_TRUE(Visible("BuyButton"));
    EXPECT_TRUE(Visible("TryItButton"));
    EXPECT_EQ(TextOf("PriceText"), "Price : " + std::to_string(content.trucks.trucks[1].price));
    // The price is checked right after the click, but the name only after one more frame has run.
    eng.Step();
    EXPECT_EQ(TextOf("TruckNameText"), content.trucks.trucks[1].name);

    // The balance is set to exactly the price, the smallest amount that can pay for it, so the
    // purchase must succeed and leave 0.
    prefs().writeInt("CoinsData", content.trucks.trucks[1].price);
    Click("BuyButton");
    EXPECT_EQ(prefs().readInt("CoinsData", -1), 0);
    // Buying also selects the truck: index 1 becomes the current vehicle without a click on the
    // select button.
    EXPECT_EQ(prefs().readInt("CurrentVehicle", -1), 1);
    EXPECT_TRUE(Visible("Confetti1"));
    EXPECT_EQ(TextOf("MenuCoinsText"), "0");
}

TEST_F(MainMenuScene, TheAddressesComeFromContentAndTheSoundsPlayThroughTheGamesMixer) {
    prefs().writeInt("PlayerProfile", 1);
    Open();
    EXPECT_EQ(MainMenuManager::Instance->_storePageUrl, content.settings.storePageUrl);
    EXPECT_EQ(Get("RateUsHandler").GetComponent<RateUsHandler>()->link, content.settings.rateUsLink);

    SoundAndSettingsManager& sound = *SoundAndSettingsManager::instance;
    EXPECT_EQ(sound._clickButtonSound->clip->name, "click");
    EXPECT_EQ(sound._clickTapSound->clip->name, "tap");
    EXPECT_EQ(sound._rewardSuccessSound->clip->name, "reward");
    auto* music = Get("MenuMusic").GetComponent<engine::AudioSource>();
    EXPECT_EQ(music->clip->name, "music_menu");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    // The settings must hold the very mixer that the sounds use. With a different one the sliders
    // would move without changing what is heard.
    EXPECT_EQ(sound._gameAudioMixer, scenes::GameAudioMixer());
    EXPECT_EQ(music->outputAudioMixerGroup, scenes::GameAudioMixer()->FindGroup("Music"));

    Click("SettingsButton");
    // The slider is linear and the mixer works in decibels: 20 times the base-ten logarithm of 0.1
    // is -20. The music's gain then comes to about 0.1, which is why it has to stay below 0.11.
    Get("MusicSlider").GetComponent<engine::Slider>()->SetValue(0.1f);
    float db = 0;
    ASSERT_TRUE(scenes::GameAudioMixer()->GetFloat("BG_Vol", db));
    EXPECT_NEAR(db, -20.0f, 1e-3f);
    EXPECT_LT(music->effectiveGain(), 0.11f);
    // The volume lives in the mixer only: back in the menu the slider shows it again.
    Open();
    // The slider is rebuilt with the scene and has to turn -20 dB back into 0.1. The effects
    // slider was not touched and shows full volume.
    EXPECT_NEAR(Get("MusicSlider").GetComponent<engine::Slider>()->value(), 0.1f, 1e-4f);
    EXPECT_NEAR(Get("SfxSlider").GetComponent<engine::Slider>()->value(), 1.0f, 1e-4f);
}

TEST_F(MainMenuScene, ANewPlayerWalksFromTheProfileToTheLoadingPanelOfTheLevel) {
    Open();
    // The gift lies over the profile on a first start, so it is closed first, here without
    // claiming it.
    Click("DailyRewardCloseButton");
    Get("NameInput").GetComponent<engine::InputField>()->Type("Ayesha");
    EXPECT_EQ(TextOf("NameInputText"), "Ayesha");
    Click("FemaleButton");
    Click("AgeUpButton");
    Click("ProfileNextButton");
    Click("Avatar3");
    Click("AvatarNextButton");
    Click("Flag2");
    Click("SaveProfileButton");
    eng.RunFor(3.5);  // the save's interstitial step, when one is offered, then the main menu
    ASSERT_TRUE(Visible("MainMenu"));
    EXPECT_EQ(TextOf("PlayerNameText"), "Ayesha");
    EXPECT_EQ(TextOf("PlayerAgeGenderText"), "18 - F");
    EXPECT_TRUE(Visible("StripAvatar3"));
    EXPECT_TRUE(Visible("StripFlag2"));

    Click("MainMenuPlayButton");
    Click("SelectButton");
    Click("CargoModeButton");
    Click("CargoLevel1");
    eng.RunFor(0.1);
    ASSERT_TRUE(Visible("WeatherSelection"));
    // The first of these two weathers can be chosen at once and the second cannot, so the test
    // goes on with the open one.
    EXPECT_TRUE(Visible("Weather2Lock"));
    EXPECT_FALSE(Visible("Weather1Lock"));
    // The number in a weather's name is the one that is stored, so this click stores 1. Levels
    // differ: CargoLevel1 is stored as 0.
    Click("Weather1Button");
    EXPECT_TRUE(Visible("LoadingPanel"));
    // The panel is given the name of the scene to load next. The test stops here and checks what
    // was handed over, without building the level.
    EXPECT_EQ(Get("LoadingPanel").GetComponent<Splash>()->_sceneName, std::optional<std::string>("Gameplay"));
    EXPECT_EQ(prefs().readString("SelectedMode", ""), "CargoMode");
    EXPECT_EQ(prefs().readInt("CurrentLevel", -1), 0);
    EXPECT_EQ(prefs().readInt("CurrentWeather", -1), 1);
    // Selecting in the garage without moving along the row stores truck 0.
    EXPECT_EQ(prefs().readInt("CurrentVehicle", -1), 0);
    EXPECT_EQ(prefs().readInt("PlayerProfile", 0), 1);
}

TEST_F(MainMenuScene, AReturningPlayerFindsTheirNameInTheFieldAndSavingAnotherPageKeepsIt) {
    // Any UTF-8 the field allows, stored and shown as typed.
    const std::string name = "Zoë 🚜 Öztürk";
    // The limit counts bytes, not characters: an accented letter here takes two and the tractor
    // four. The check makes sure that the name fits, so the test is about keeping it and not about
    // cutting it.
    ASSERT_LE(int(name.size()), scenes::kNameLimitBytes);
    prefs().writeInt("PlayerProfile", 1);
    prefs().writeString("Name", name);
    Open();
    EXPECT_EQ(TextOf("PlayerNameText"), name);
    Click("ProfileButton");
    ASSERT_TRUE(Visible("ProfilePage"));
    EXPECT_EQ(Get("NameInput").GetComponent<engine::InputField>()->text, name);
    // The name field is left alone while the other pages are passed through. Saving must write the
    // name back and not an empty one.
    Click("ProfileNextButton");
    Click("AvatarNextButton");
    Click("SaveProfileButton");
    EXPECT_EQ(prefs().readString("Name", ""), name);

    // A longer name is cut at the field's limit, never inside a character.
    Click("ProfileButton");
    // Typing replaces the old name. Nine tractors of 4 bytes make 36 and the expected result holds
    // eight, or 32 bytes: the ninth is dropped whole, as part of it would be broken UTF-8.
    Get("NameInput").GetComponent<engine::InputField>()->Type("🚜🚜🚜🚜🚜🚜🚜🚜🚜");  // 36 bytes
    Click("ProfileNextButton");
    Click("AvatarNextButton");
    Click("SaveProfileButton");
    EXPECT_EQ(prefs().readString("Name", ""), "🚜🚜🚜🚜🚜🚜🚜🚜");
    // Gives the save time to lead back to the main menu before its name text is read.
    eng.RunFor(3);
    EXPECT_EQ(TextOf("PlayerNameText"), "🚜🚜🚜🚜🚜🚜🚜🚜");
}

TEST_F(MainMenuScene, StoredValuesOutOfRangeOrOfTheWrongTypeShowSoundDefaults) {
    // The profile flag is the one sound value that leads past the profile page; the values below
    // it are damaged in different ways.
    prefs().writeInt("PlayerProfile", 1);
    prefs().writeInt("Avatar1stTime", 1);
    // Indices past either end fall back to the first entry: flag 99 and avatar -1 both show number
    // 1 in the strip, and vehicle 42 becomes truck 0.
    prefs().writeInt("Flag", 99);
    prefs().writeInt("Avatar", -1);
    prefs().writeInt("CurrentVehicle", 42);
    prefs().writeInt("Day", 9);
    // Text that is not a time counts as never claimed, so the gift is due. Together with the bad
    // day 9, the claim starts over at the first slot.
    prefs().writeString("LastRewarded", "yesterday");
    // Wrong types: each reads as its default.
    prefs().writeString("CoinsData", "lots");
    prefs().writeInt("Name", 5);
    prefs().writeInt("SelectedMode", 3);
    prefs().writeString("AnimalUnlockedLevel", "three");
    prefs().writeString("Controls", "");
    prefs().writeString("UnlockedCar0", "yes");
    Open();
    eng.RunFor(1);
    EXPECT_TRUE(Visible("MainMenu"));
    EXPECT_EQ(TextOf("MenuCoinsText"), "0");
    EXPECT_EQ(TextOf("PlayerNameText"), "");
    EXPECT_TRUE(Visible("StripAvatar1"));
    EXPECT_TRUE(Visible("StripFlag1"));
    EXPECT_EQ(GarageManager::instance->_currentCar, 0);
    EXPECT_TRUE(Visible("DailyRewardPanel"));  // never claimed, so due: slot 1 is offered
    EXPECT_TRUE(Get("DaySlot1").GetComponent<engine::Button>()->interactable);

    Click("ClaimNowButton");
    // The unreadable balance counts as 0, so after the claim it equals the first gift exactly. The
    // key now holds a number again, and the day moves on to 1.
    EXPECT_EQ(prefs().readInt("CoinsData", -1), content.menu.dailyReward[0].coins);
    EXPECT_EQ(prefs().readInt("Day", -1), 1);
    Click("MainMenuPlayButton");
    // Truck 0 can still be selected although its ownership flag held text; otherwise the player
    // would be stuck in the garage.
    EXPECT_TRUE(Visible("SelectButton"));
    Click("SelectButton");
    Click("AnimalModeButton");
    // The unlocked count "three" is text and reads as 0, so the first level is the current one.
    EXPECT_TRUE(Visible("AnimalLevel1Current"));
}

// Each visit to the weather panel and each redraw of the level rows restarts the pulses; the
// markers keep their own size and peak instead of swelling a little more every time.
TEST_F(MainMenuScene, RestartedPulsesKeepTheirPeakVisitAfterVisit) {
    prefs().writeInt("PlayerProfile", 1);
    Open();
    // Runs the engine frame by frame and keeps the largest x scale seen, since a single reading
    // could miss the top of the pulse. The time has to cover at least one full swell.
    auto peakOver = [&](GameObject& object, double seconds) {
        float most = 0;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            eng.Step();
            most = std::max(most, object.transform().localScale().x);
        }
        return most;
    };
    GameObject& weatherPanel = Get("WeatherSelection");
    GameObject& sun = Get("Weather1Button");
    for (int visit = 0; visit < 4; ++visit) {
        weatherPanel.SetActive(true);
        // A pulse that took the size left over from the last visit as its base would climb: a full
        // 1.05 on top of 1.05 gives about 1.10, well outside the tolerance of 0.005.
        EXPECT_NEAR(peakOver(sun, 2.0), 1.05f, 0.005f) << "visit " << visit;
        eng.RunFor(0.23);  // leave mid-grow
        weatherPanel.SetActive(false);
        eng.Step();
    }
    GameObject& current = Get("AnimalLevel1Current");
    // The panels are opened directly, without the clicks that lead there, because the marker has
    // to be active for its pulse to be seen.
    Get("LevelSelection").SetActive(true);
    Get("AnimalLevels").SetActive(true);
    for (int redraw = 0; redraw < 4; ++redraw) {
        // Here the pulse is restarted while the marker stays on screen, unlike the weather button,
        // whose panel was closed in between. Each redraw must again peak at 1.1 and not build on
        // the size it interrupts.
        LevelsManager::Instance->UpdateLevelUI();
        EXPECT_NEAR(peakOver(current, 1.37), 1.1f, 0.005f) << "redraw " << redraw;
    }
    // A level that is no longer current stops at its own size.
    prefs().writeInt("AnimalUnlockedLevel", 1);
    // With one level done, level 2 becomes current and level 1 is played. No frame runs before the
    // check, so the redraw itself has to stop the pulse and restore the size.
    LevelsManager::Instance->UpdateLevelUI();
    EXPECT_FLOAT_EQ(current.transform().localScale().x, 1.0f);
}

}  // namespace
