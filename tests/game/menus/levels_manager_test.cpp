// Level selection: the played/current/locked markers per mode, the rewarded override and unlock,
// and the way to the weather panel with and without an interstitial.
#include "game/menus/levels_manager.h"

#include "engine/operations.h"
#include "game/menus/main_menu_manager.h"
#include "engine/ui/button_shine.h"
#include "engine/tween/tween.h"
#include "game/core/ping_pong_pulse.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using menu_test::Rewarded;

// Also the length of the state strings the tests compare; changing it means rewriting those.
constexpr int kLevels = 8;

// The four lists of one mode; each level button carries a shine, each current marker a pulse.
struct Row {
    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<engine::Ref<engine::GameObject>> played, current, locked;
};

class Levels : public menu_test::MenuTest {
protected:
    // Both managers are added to inactive objects and wired first. The menu manager is switched on
    // here, but the levels manager waits for Start, so a test can prepare the store beforehand or
    // call UpdateLevelUI without starting it.
    Levels() {
        auto& menuObject = Object("MainMenuManager", nullptr, false);
        menu = &menuObject.AddComponent<MainMenuManager>();
        eventSystem = &Object("EventSystem");
        levelPanel = &Object("LevelSelection");
        weatherPanel = &Object("WeatherSelection", nullptr, false);
        noInternet = &Object("NoInternet", nullptr, false);
        noAd = &Object("NoAd", nullptr, false);
        menu->_eventSystem = eventSystem;
        menu->_levelSelectionPanelData._panel = levelPanel;
        menu->_weatherSelectionPanelData._panel = weatherPanel;
        menu->_noInternetPanel = noInternet;
        menu->_noAdPanel = noAd;
        menuObject.SetActive(true);

        auto& object = Object("LevelsManager", nullptr, false);
        levels = &object.AddComponent<LevelsManager>();
        animal = MakeRow("Animal");
        cargo = MakeRow("Cargo");
        // The manager's lists and the Row refer to the same objects, so States sees on the Row
        // whatever the manager changes.
        levels->animalLevels = animal.buttons;
        levels->animalPlayedImages = animal.played;
        levels->animalCurrentImages = animal.current;
        levels->animalLockedImages = animal.locked;
        levels->cargoLevels = cargo.buttons;
        levels->cargoPlayedImages = cargo.played;
        levels->cargoCurrentImages = cargo.current;
        levels->cargoLockedImages = cargo.locked;
    }

    static Row MakeRow(const std::string& mode) {
        Row row;
        for (int i = 0; i < kLevels; ++i) {
            auto& button = ButtonObject(mode + "Level" + std::to_string(i));
            button.gameObject().AddComponent<engine::ButtonShine>();
            row.buttons.emplace_back(&button);
            row.played.emplace_back(&Object("Played", &button.gameObject()));
            auto& current = Object("Current", &button.gameObject());
            current.AddComponent<PingPongPulse>();
            row.current.emplace_back(&current);
            row.locked.emplace_back(&Object("Locked", &button.gameObject()));
        }
        return row;
    }

    // Switching the object on and running one frame lets the manager write its defaults and draw
    // the first state.
    void Start() {
        levels->gameObject().SetActive(true);
        eng.Step();
    }

    // One letter per level: P played, C current (shining, pulsing, playable), L locked.
    static std::string States(const Row& row) {
        std::string out;
        for (int i = 0; i < kLevels; ++i) {
            const bool p = row.played[i]->activeSelf(), c = row.current[i]->activeSelf(), l = row.locked[i]->activeSelf();
            const bool shine = row.buttons[i]->gameObject().GetComponent<engine::ButtonShine>()->isPlaying();
            const bool pulse = engine::Tweens::IsTweening(*row.current[i]);
            const bool playable = row.buttons[i]->interactable;
            // The question mark stays when the signs disagree, for example two markers at once or
            // a locked level that can still be pressed. A half-updated level therefore fails the
            // comparison instead of passing for its nearest state.
            char s = '?';
            if (p && !c && !l && playable && !shine && !pulse) s = 'P';
            if (!p && c && !l && playable && shine && pulse) s = 'C';
            if (!p && !c && l && !playable && !shine && !pulse) s = 'L';
            out += s;
        }
        return out;
    }

    MainMenuManager* menu = nullptr;
    LevelsManager* levels = nullptr;
    engine::GameObject *eventSystem = nullptr, *levelPanel = nullptr, *weatherPanel = nullptr;
    engine::GameObject *noInternet = nullptr, *noAd = nullptr;
    Row animal, cargo;
};

TEST_F(Levels, AFreshStoreGetsItsDefaultsAndShowsTheFirstLevelCurrent) {
    Start();
    EXPECT_EQ(prefs().readString("SelectedMode"), "AnimalTransportMode");
    // Presence is checked because a missing key and a stored default can read the same.
    EXPECT_TRUE(prefs().contains("AnimalUnlockedLevel"));
    EXPECT_TRUE(prefs().contains("CargoUnlockedLevel"));
    EXPECT_EQ(States(animal), "CLLLLLLL");
    prefs().writeString("SelectedMode", "CargoMode");
    // A changed mode has no effect on the rows until this redraw.
    levels->UpdateLevelUI();
    EXPECT_EQ(States(cargo), "CLLLLLLL");
}

struct StateCase {
    const char* label;
    const char* mode;  // nullptr: key missing
    int animalUnlocked, cargoUnlocked;
    std::vector<std::string> rewardKeys;
    const char* animalStates;  // nullptr: the row is not drawn
    const char* cargoStates;
};

TEST_F(Levels, EachLevelIsPlayedCurrentOrLockedFromTheStore) {
    // A level below the unlocked number is played, the one equal to it is current, and those above
    // are locked. With 3 unlocked, levels 0 to 2 are P, 3 is C and the rest L; with 20 no level is
    // equal, so the whole row is P. A reward key of the drawn mode turns its level into C, even
    // one that was already played.
    const StateCase cases[] = {
        {"animal progress", "AnimalTransportMode", 3, 0, {}, "PPPCLLLL", nullptr},
        {"rewarded level ahead", "AnimalTransportMode", 3, 0, {"AnimalRewardedLevel5"}, "PPPCLCLL", nullptr},
        {"rewarded and played stays current", "AnimalTransportMode", 4, 0, {"AnimalRewardedLevel1"}, "PCPPCLLL", nullptr},
        {"other mode's reward ignored", "AnimalTransportMode", 0, 0, {"CargoRewardedLevel2"}, "CLLLLLLL", nullptr},
        {"cargo mode", "CargoMode", 5, 2, {"CargoRewardedLevel6"}, nullptr, "PPCLLLCL"},
        {"None draws cargo", "None", 5, 1, {}, nullptr, "PCLLLLLL"},
        {"any other mode draws cargo", "Tractor", 5, 7, {}, nullptr, "PPPPPPPC"},
        {"beyond the last: all played", "AnimalTransportMode", 20, 0, {}, "PPPPPPPP", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Reward keys of the previous row must go, or its extra current levels would show up in
        // this one.
        for (int i = 0; i < kLevels; ++i) {
            prefs().deleteKey("AnimalRewardedLevel" + std::to_string(i));
            prefs().deleteKey("CargoRewardedLevel" + std::to_string(i));
        }
        for (const auto& key : c.rewardKeys) prefs().writeInt(key, 1);
        prefs().writeString("SelectedMode", c.mode);
        prefs().writeInt("AnimalUnlockedLevel", c.animalUnlocked);
        prefs().writeInt("CargoUnlockedLevel", c.cargoUnlocked);
        levels->UpdateLevelUI();
        // The row of the other mode still carries the marks of an earlier case, so it is left out
        // of the comparison.
        if (c.animalStates) {
            EXPECT_EQ(States(animal), c.animalStates);
        }
        if (c.cargoStates) {
            EXPECT_EQ(States(cargo), c.cargoStates);
        }
    }
}

TEST_F(Levels, ARedrawRestartsTheCurrentLevelsShine) {
    Start();
    auto* shine = animal.buttons[0]->gameObject().GetComponent<engine::ButtonShine>();
    // Lets the shine move away from 0; without that, the 0 read after the redraw would prove
    // nothing. No frame runs in between, so the restart has to happen inside UpdateLevelUI.
    eng.RunFor(0.5);
    EXPECT_GT(shine->location(), 0.0f);
    levels->UpdateLevelUI();
    EXPECT_EQ(shine->location(), 0.0f);
    EXPECT_TRUE(shine->isPlaying());
}

struct UnlockCase {
    Rewarded outcome;
    bool stored, noInternetShown, noAdShown;
};

TEST_F(Levels, ARewardedAdOpensALockedLevelOfTheModeOfThatMoment) {
    const UnlockCase cases[] = {
        {Rewarded::Reward, true, false, false},
        {Rewarded::NoInternet, false, true, false},
        {Rewarded::NotAvailable, false, false, true},
    };
    Start();
    for (const auto& c : cases) {
        // The first row stores this key. Without the delete, the two failing rows would find it
        // and look like successes.
        prefs().deleteKey("CargoRewardedLevel4");
        noInternet->SetActive(false);
        noAd->SetActive(false);
        // The start chose the animal mode; switching afterwards shows that the reward follows the
        // stored mode and not one remembered from the start.
        prefs().writeString("SelectedMode", "CargoMode");
        levels->UpdateLevelUI();
        ads.rewarded = c.outcome;
        levels->OnLevelUnlockReward(4);
        EXPECT_EQ(prefs().contains("CargoRewardedLevel4"), c.stored);
        EXPECT_FALSE(prefs().contains("AnimalRewardedLevel4"));
        // Level 4 joins level 0 as a second current level when the reward is given; otherwise only
        // level 0 is open. The redraw must have been done by the reward itself, since the test
        // does not ask for one.
        EXPECT_EQ(States(cargo), c.stored ? "CLLLCLLL" : "CLLLLLLL");
        EXPECT_EQ(noInternet->activeSelf(), c.noInternetShown);
        EXPECT_EQ(noAd->activeSelf(), c.noAdShown);
    }
}

TEST_F(Levels, TheModeIsReadAgainWhenTheRewardArrives) {
    Start();
    menu_test::FakeAds::Callback reward;
    // This ad layer keeps the reward callback instead of running it, which lets the test change
    // the mode between the press and the reward. The other two callbacks are dropped.
    struct Holding : menu_test::FakeAds {
        menu_test::FakeAds::Callback* held;
        void ShowRewardedAds(Callback r, Callback, Callback) override { *held = std::move(r); }
    } holding;
    // The pointer must be set before the ad is requested, because ShowRewardedAds writes through
    // it.
    holding.held = &reward;
    MenuAds::Install(&holding);
    levels->OnLevelUnlockReward(2);
    // The request was made in animal mode and the reward comes in cargo mode, so the key must be
    // written for cargo and not for animal.
    prefs().writeString("SelectedMode", "CargoMode");
    reward();
    EXPECT_EQ(prefs().readInt("CargoRewardedLevel2"), 1);
    EXPECT_FALSE(prefs().contains("AnimalRewardedLevel2"));
}

TEST_F(Levels, PlayingALevelWithoutAnInterstitialOpensTheWeatherPanelAtOnce) {
    Start();
    // Level 6 is still locked in a fresh store. PlayLevel does not refuse it; the lock is
    // expressed by the button's interactable flag.
    levels->PlayLevel(6);
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 6);
    EXPECT_FALSE(levelPanel->activeSelf());
    EXPECT_TRUE(weatherPanel->activeSelf());
    EXPECT_TRUE(eventSystem->activeSelf());
    EXPECT_EQ(ads.count("ShowInterstitialWithFillerLoading"), 0);
}

TEST_F(Levels, PlayingALevelWithAnInterstitialOpensTheWeatherPanelTwoAndAHalfRealSecondsLater) {
    Start();
    ads.interstitialReady = true;
    // With game time frozen, the panel can open only if the delay is counted in real time.
    engine::Time::timeScale = 0;
    levels->PlayLevel(2);
    EXPECT_EQ(ads.count("ShowInterstitialWithFillerLoading"), 1);
    EXPECT_FALSE(levelPanel->activeSelf());
    EXPECT_TRUE(eventSystem->activeSelf());
    // 2.4 seconds is just short of the delay and 2.4 + 0.15 = 2.55 just past it, so the two checks
    // enclose the 2.5 seconds.
    eng.RunFor(2.4);
    EXPECT_FALSE(weatherPanel->activeSelf());
    eng.RunFor(0.15);
    EXPECT_TRUE(weatherPanel->activeSelf());
}

TEST_F(Levels, PlayScriptsChooseAndUnlockLevelsByIndex) {
    Start();
    EXPECT_EQ(engine::Operations::Call("LevelsManager.OnLevelUnlockReward", {"3"}), "");
    EXPECT_EQ(prefs().readInt("AnimalRewardedLevel3"), 1);
    EXPECT_EQ(engine::Operations::Call("LevelsManager.PlayLevel", {"3"}), "");
    EXPECT_EQ(prefs().readInt("CurrentLevel"), 3);
    // An argument that is not a number must come back as an error text; the successful calls above
    // return an empty string.
    EXPECT_NE(engine::Operations::Call("LevelsManager.PlayLevel", {"three"}), "");
}

}  // namespace
