// The "Gameplay" canvas as the scene builds it: every interface field of the level controller set to
// its named object, what a level shows first, and every button reaching the operation it is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/draw_list.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/core/splash.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/fps_counter.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_ads.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"
#include "scenes/gameplay/gameplay_parts.h"
#include "scenes/ui_builder.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;

namespace {

// Records the level's ad calls; a rewarded request waits for the test to answer it.
class RecordingAds final : public LevelAds {
public:
    std::vector<std::string> calls;
    // Holds the reward callbacks in the order they were requested. They stay here until a test
    // calls Reward, which lets it look at the state between the request and the reward.
    std::vector<Callback> rewards;

    // Reports an ad layer as available, so a controller that asks first goes on to make the calls
    // recorded here.
    bool Present() override { return true; }
    void ShowTopBanners() override { calls.push_back("ShowTopBanners"); }
    void HideMediumBannerBottomLeft() override { calls.push_back("HideMediumBannerBottomLeft"); }
    void ShowMediumBannerBottomLeft() override { calls.push_back("ShowMediumBannerBottomLeft"); }
    void StartRuntimeCommercial() override { calls.push_back("StartRuntimeCommercial"); }
    void StopRuntimeCommercial() override { calls.push_back("StopRuntimeCommercial"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowInterstitialWithFillerLoading() override { calls.push_back("ShowInterstitialWithFillerLoading"); }
    // Both forms are logged under one name, so a test needn't care which one the controller used.
    // Only the reward callback is kept; the others are dropped, so a test can play out a watched
    // ad but not a refused one.
    void ShowRewardedAds(Callback reward, Callback, Callback) override {
        calls.push_back("ShowRewardedAds");
        rewards.push_back(std::move(reward));
    }
    void ShowRewardedAds(Callback reward, Callback) override {
        calls.push_back("ShowRewardedAds");
        rewards.push_back(std::move(reward));
    }
    bool called(std::string_view call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // The player watched the last requested ad to its end.
    void Reward() {
        // A failed ASSERT returns from this function only, not from the test that called it, so
        // the caller's own checks still run afterwards.
        ASSERT_FALSE(rewards.empty()) << "no rewarded ad was requested";
        // Runs the newest request and skips an empty callback. The entry stays in the list, so a
        // second call without a new request would grant the same reward again.
        if (rewards.back()) rewards.back()();
    }
};

class LevelUiTest : public testsupport::EngineTest {
public:  // the button table's checks reach the fixture through a reference
    LevelUiTest() { Build(); }
    // The ads object is a member and is destroyed right after this body. Uninstalling it first
    // keeps the global hook from pointing at a dead object.
    ~LevelUiTest() override { LevelAds::Install(nullptr); }

    // The controller and its canvas, as the "Gameplay" builder makes them (the world left out).
    void Build() {
        // The ads go in before the controller is created, so even its first calls are recorded.
        // Build may run again after RestartEngine; `gm` then points at the new controller, and
        // references to the old objects must not be kept.
        LevelAds::Install(&ads);
        scenes::MakeEventSystem();
        gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
        scenes::BuildLevelUi(*gm);
    }

    static GameObject& Named(const std::string& name) {
        // Most panels start hidden, so the search includes inactive objects. A missing name throws
        // with that name in the message, which fails the test readably where a null pointer would
        // crash it.
        GameObject* found = GameObject::FindIncludingInactive(name);
        if (!found) throw std::runtime_error("no object named " + name);
        return *found;
    }
    // Asks about the whole chain of parents, so an object that is switched on under a hidden panel
    // counts as not shown.
    static bool Shown(const std::string& name) { return Named(name).activeInHierarchy(); }
    // Shows `name` and everything above it, as the level does before the player can reach it.
    static void Reveal(const std::string& name) {
        // Switches on every object from the named one up to the root, since one inactive parent is
        // enough to keep a button out of reach.
        for (engine::Transform* t = &Named(name).transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    }
    static bool Click(const std::string& name) {
        // Revealing the button also opens its panel. That gives the checks for closed panels their
        // meaning: after a click on "ResumeButton", PausePanel can only be hidden because the
        // click hid it.
        Reveal(name);
        auto* button = Named(name).GetComponent<engine::Button>();
        return button && button->Click();
    }
    std::string LoadingTarget() const {
        // Tells three states apart: "(hidden)" when no load was started, "(none)" when the panel
        // is up without a scene name, and otherwise the scene being loaded.
        return gm->_loadingPanel && gm->_loadingPanel->gameObject().activeSelf() ? gm->_loadingPanel->_sceneName.value_or("(none)")
                                                                                 : "(hidden)";
    }

    RecordingAds ads;
    GameManager* gm = nullptr;
};

template <class T>
std::string NameOf(const engine::Ref<T>& ref) {
    // An unset field becomes the text "(unset)", so the comparison reports it by value and the
    // remaining fields are still checked.
    if (!ref) return "(unset)";
    // A game object carries its own name, while a component has to go through its object. The
    // choice is made at compile time because neither form would compile for the other kind of
    // type.
    if constexpr (std::is_same_v<T, GameObject>) return ref->name;
    else return ref->gameObject().name;
}

TEST_F(LevelUiTest, EveryInterfaceFieldOfTheControllerIsSetToItsNamedObject) {
    // Each pair holds the name of the object the field really points at and the name it should
    // have. Some fields differ from their objects: `_lightButton` is the storm button and
    // `_lefttButton` the left one.
    const std::pair<std::string, std::string> fields[] = {
        {NameOf(gm->_driveControls), "DriveControls"},
        {NameOf(gm->_walkControls), "WalkControls"},
        {NameOf(gm->_fadeImg), "FadeImage"},
        {NameOf(gm->_levelNumberDisplayerText), "LevelNumberText"},
        {NameOf(gm->_skipStartCutsceneButton), "SkipCutsceneButton"},
        {NameOf(gm->_raceButton), "RaceButton"},
        {NameOf(gm->_brakeButton), "BrakeButton"},
        {NameOf(gm->_rightButton), "RightButton"},
        {NameOf(gm->_lefttButton), "LeftButton"},
        {NameOf(gm->_sunButton), "SunButton"},
        {NameOf(gm->_lightButton), "StormButton"},
        {NameOf(gm->_rainButton), "RainButton"},
        {NameOf(gm->_objectiveTxt), "ObjectiveText"},
        {NameOf(gm->_objectivePanel), "ObjectivePanel"},
        {NameOf(gm->_pausePanel), "PausePanel"},
        {NameOf(gm->_failPanel), "FailPanel"},
        {NameOf(gm->_completePanel), "CompletePanel"},
        {NameOf(gm->_noInternetPanel), "NoInternetPanel"},
        {NameOf(gm->_noAdPanel), "NoAdPanel"},
        {NameOf(gm->_vehiclePopupPanel), "VehiclePopupPanel"},
        {NameOf(gm->_loadingPanel), "LoadingPanel"},
        {NameOf(gm->vehicleDisplayImage), "VehicleDisplayImage"},
        {NameOf(gm->_backgroundSound), "BackgroundSound"},
        {NameOf(gm->_completionMusic), "CompletionMusic"},
        {NameOf(gm->_hornSound), "HornSound"},
        {NameOf(gm->_rainSound), "RainSound"},
        {NameOf(gm->_beep), "BeepSound"},
        {NameOf(gm->_clickButtonSound), "ClickSound"},
        {NameOf(gm->_levelRewardText), "LevelRewardText"},
        {NameOf(gm->_bonusRewardText), "BonusRewardText"},
        {NameOf(gm->_totalRewardText), "TotalRewardText"},
        {NameOf(gm->_DoubleRewardBtn), "DoubleRewardButton"},
        {NameOf(gm->_adPanelPopup), "AdPanelPopup"},
        {NameOf(gm->_countdownText), "AdCountdownText"},
        {NameOf(gm->_Fillbar), "AdFillbar"},
    };
    for (const auto& [got, expected] : fields) EXPECT_EQ(got, expected);

    // The size is asserted before indexing. The order matters too: entry 0 is the text on the HUD
    // and entry 1 the one on the completion panel.
    ASSERT_EQ(gm->_coinsText.size(), 2u);
    EXPECT_EQ(NameOf(gm->_coinsText[0]), "CoinsText");
    EXPECT_EQ(NameOf(gm->_coinsText[1]), "CompleteCoinsText");
    std::vector<std::string> pictures;
    // Pictures are found by truck index, so the names must run from truck_0 to truck_7 in that
    // order.
    for (int t = 0; t < 8; ++t) pictures.push_back("truck_" + std::to_string(t));
    EXPECT_EQ(gm->vehicleImages, pictures);
}

TEST_F(LevelUiTest, TheControlsAreTheOnesThePlayScriptsAndTheWorldLookFor) {
    auto* controls = Named("DriveControls").GetComponent<packages::DrivingControls>();
    ASSERT_NE(controls, nullptr);
    // The controls component and the controller each hold references to the four driving buttons.
    // They must be the same objects, or a press would reach one of the two and not the other.
    EXPECT_EQ(controls->accelerateButton, gm->_raceButton);
    EXPECT_EQ(controls->brakeButton, gm->_brakeButton);
    EXPECT_EQ(controls->leftButton, gm->_lefttButton);
    EXPECT_EQ(controls->rightButton, gm->_rightButton);
    using Role = packages::DrivingButtonRole;
    EXPECT_EQ(gm->_raceButton->role, Role::Accelerate);
    EXPECT_EQ(gm->_brakeButton->role, Role::Brake);
    EXPECT_EQ(gm->_lefttButton->role, Role::Left);
    EXPECT_EQ(gm->_rightButton->role, Role::Right);
    // The buttons must be direct children of DriveControls, so that switching that one object off
    // takes all of them away together.
    for (const char* name : {"RaceButton", "BrakeButton", "LeftButton", "RightButton", "HornButton", "ControlsButton"})
        EXPECT_EQ(Named(name).transform().parent(), &Named("DriveControls").transform()) << name;

    // The true argument includes inactive objects, which is needed because the walk controls are
    // hidden when a level starts.
    EXPECT_NE(gm->_walkControls->GetComponentInChildren<packages::VirtualJoystick>(true), nullptr);
    EXPECT_EQ(Named("GetInButton").transform().parent(), &gm->_walkControls->transform());

    // The controller hides a weather button's lock badge by child index.
    for (auto* button : {&gm->_sunButton, &gm->_lightButton, &gm->_rainButton}) {
        GameObject& own = (*button)->gameObject();
        // Asserted so that GetChild(0) has a child to return. The lock must stay the first child:
        // put an icon or label before it and the controller would hide that instead.
        ASSERT_GT(own.transform().childCount(), 0);
        EXPECT_EQ(own.transform().GetChild(0).gameObject().name, own.name + "Lock");
    }

    auto& timerText = Named("TimerText");
    auto* timer = timerText.GetComponent<CountdownTimer>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timerText.get(), timerText.GetComponent<engine::Text>());
    // No frame has run yet, so this is the starting text: 4 minutes 50 seconds, or 290 seconds,
    // with both parts padded to two digits.
    EXPECT_EQ(timer->timerText->text, "Time = 04:50");
    EXPECT_NE(Named("FPSCounter").GetComponent<FPScounter>(), nullptr);
    EXPECT_NE(Named("SubtitleText").GetComponent<engine::Text>(), nullptr);
}

TEST_F(LevelUiTest, TheSoundsPlayClipsTheSoundLayerKnowsAndOnlyMusicAndRainLoop) {
    struct Case {
        engine::Ref<engine::AudioSource> source;
        const char* clip;
        bool loop;
    };
    const Case cases[] = {{gm->_backgroundSound, "music_level", true}, {gm->_completionMusic, "music_complete", false},
                          {gm->_hornSound, "horn", false},          {gm->_rainSound, "rain", true},
                          {gm->_beep, "beep", false},               {gm->_clickButtonSound, "click", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.source);
        // The clip is asserted before its name is read. An unset source or clip therefore ends the
        // test with a message and not with a crash.
        ASSERT_NE(c.source->clip, nullptr);
        EXPECT_EQ(c.source->clip->name, c.clip);
        EXPECT_EQ(c.source->loop, c.loop) << c.clip;
        // Each sound has to be routed through a mixer group; one without it would play outside the
        // mixer.
        EXPECT_NE(c.source->outputAudioMixerGroup, nullptr) << c.clip;
        EXPECT_EQ(c.source->gameObject().transform().parent(), &Named("Sounds").transform());
    }
}

TEST_F(LevelUiTest, ALevelStartsWithOnlyTheHudShown) {
    // Canvas and Hud are listed along with their contents because Shown depends on the parents. If
    // one of them is off, its own name shows up among the failures and explains the others.
    for (const char* shown : {"Canvas", "Hud", "LevelNumberText", "TimerText", "CoinsText", "PauseButton", "SkipLevelButton",
                              "MusicButton", "SunButton", "StormButton", "RainButton", "SubtitleText"})
        EXPECT_TRUE(Shown(shown)) << shown;
    // GetInButton counts as hidden through its parent, WalkControls, so it needs no switch of its
    // own. The check holds whichever of the two is off.
    for (const char* hidden : {"DriveControls", "WalkControls", "GetInButton", "SkipCutsceneButton", "ObjectivePanel", "PausePanel",
                               "FailPanel", "CompletePanel", "NoInternetPanel", "NoAdPanel", "VehiclePopupPanel", "AdPanelPopup",
                               "FadeImage", "LoadingPanel", "FPSCounter"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
}

TEST_F(LevelUiTest, TheCoinTextsShowTheBalanceFromTheStart) {
    // The fixture's constructor has already built the canvas without this balance. The engine is
    // restarted, the coins are written and only then is the canvas built again, so the texts must
    // read the balance during the build.
    RestartEngine();
    engine::Prefs().writeInt("CoinsData", 1234);
    Build();
    EXPECT_EQ(gm->_coinsText[0]->text, "1234");
    EXPECT_EQ(gm->_coinsText[1]->text, "1234");
}

TEST_F(LevelUiTest, EveryButtonReachesItsOperation) {
    struct Case {
        const char* button;
        // Runs after the canvas is built and before the click; an empty function means the fresh
        // level is already in the right state. Anything prepared here must be something the click
        // itself depends on.
        std::function<void(LevelUiTest&)> before;  // the state the level is in when the button can be pressed
        std::function<void(LevelUiTest&)> check;
    };
    // Restarting loads the active scene again, so its name is read once here and copied into the
    // two checks that expect it as the loading target.
    const std::string scene = engine::SceneManager::GetActiveScene().name();
    const Case cases[] = {
        {"PauseButton", {}, [](LevelUiTest&) {
             EXPECT_TRUE(Shown("PausePanel"));
             EXPECT_EQ(engine::Time::timeScale, 0.0f);
         }},
        {"ResumeButton", [](LevelUiTest&) { engine::Time::timeScale = 0.0f; }, [](LevelUiTest&) {
             // The click had to open PausePanel to reach the button, so this shows that resuming
             // closes it. The time scale was set to 0 beforehand and must be back at exactly 1.
             EXPECT_FALSE(Shown("PausePanel"));
             EXPECT_TRUE(Shown("DriveControls"));
             EXPECT_EQ(engine::Time::timeScale, 1.0f);
         }},
        {"RestartButton", {}, [scene](LevelUiTest& t) { EXPECT_EQ(t.LoadingTarget(), scene); }},
        {"HomeButton", {}, [](LevelUiTest& t) { EXPECT_EQ(t.LoadingTarget(), "MainMenu"); }},
        {"FailRestartButton", {}, [scene](LevelUiTest& t) { EXPECT_EQ(t.LoadingTarget(), scene); }},
        {"FailHomeButton", {}, [](LevelUiTest& t) { EXPECT_EQ(t.LoadingTarget(), "MainMenu"); }},
        {"NextButton", [](LevelUiTest& t) { t.gm->_totalReward = 700; }, [](LevelUiTest& t) {
             // No further level in this scene: the reward is credited and the menu loads.
             EXPECT_EQ(engine::Prefs().readInt("CoinsData"), 700);
             EXPECT_EQ(Named("CompleteCoinsText").GetComponent<engine::Text>()->text, "700");
             EXPECT_EQ(t.LoadingTarget(), "MainMenu");
         }},
        {"CompleteHomeButton", {}, [](LevelUiTest& t) { EXPECT_EQ(t.LoadingTarget(), "MainMenu"); }},
        {"DoubleRewardButton", [](LevelUiTest& t) { t.gm->_totalReward = 841; }, [](LevelUiTest& t) {
             // The click only requests an ad. Nothing is claimed until the ad is answered, and
             // then the reward of 841 is credited twice, which makes 1682.
             t.ads.Reward();
             EXPECT_TRUE(t.gm->_ClaimedDouble);
             EXPECT_EQ(engine::Prefs().readInt("CoinsData"), 1682);
         }},
        {"SkipLevelButton", {}, [](LevelUiTest& t) {
             EXPECT_TRUE(t.ads.called("ShowRewardedAds"));
             t.ads.Reward();
             EXPECT_EQ(t.LoadingTarget(), "MainMenu");  // this scene has no further level
         }},
        {"MusicButton", {}, [](LevelUiTest& t) {
             // The music starts as the reward of a watched ad, so the request has to be answered
             // before the source can be playing.
             t.ads.Reward();
             EXPECT_TRUE(t.gm->_backgroundSound->isPlaying());
         }},
        {"SunButton", {}, [](LevelUiTest& t) { EXPECT_EQ(t.gm->sunCount, 1); }},
        {"StormButton", [](LevelUiTest&) { engine::Prefs().writeInt("WeatherMode2", 1); },
         [](LevelUiTest& t) { EXPECT_EQ(t.gm->lightCount, 1); }},
        {"RainButton", [](LevelUiTest&) { engine::Prefs().writeInt("WeatherMode3", 1); }, [](LevelUiTest& t) {
             // The storm and rain cases write their own weather preference before the click, while
             // the sun button is pressed in a fresh state with nothing prepared.
             EXPECT_EQ(t.gm->rainCount, 1);
             EXPECT_TRUE(t.gm->_rainSound->isPlaying());
         }},
        {"SkipCutsceneButton", {}, [](LevelUiTest& t) {
             t.ads.Reward();
             EXPECT_TRUE(t.gm->isSkipped);
         }},
        {"ObjectiveCloseButton", {}, [](LevelUiTest&) {
             EXPECT_FALSE(Shown("ObjectivePanel"));
             EXPECT_TRUE(Shown("WalkControls"));
         }},
        {"VehicleAcceptButton", [](LevelUiTest& t) {
             // The canvas is built without a world, so the controller has no trucks. Four plain
             // objects fill the list, which makes index 3, chosen on the next line, its last valid
             // entry.
             for (int i = 0; i < 4; ++i) t.gm->_playerTrucks.emplace_back(&GameObject::Create("Truck" + std::to_string(i)));
             t.gm->selectedVehicleIndex = 3;
         }, [](LevelUiTest&) {
             EXPECT_EQ(engine::Prefs().readInt("CurrentVehicle"), 3);
             EXPECT_FALSE(Shown("VehiclePopupPanel"));
         }},
        {"VehicleCloseButton", {}, [](LevelUiTest& t) {
             // Closing the offer must leave the player driving: the panel goes, the drive controls
             // come back and the runtime commercial is started.
             EXPECT_FALSE(Shown("VehiclePopupPanel"));
             EXPECT_TRUE(Shown("DriveControls"));
             EXPECT_TRUE(t.ads.called("StartRuntimeCommercial"));
         }},
        {"HornButton", {}, [](LevelUiTest& t) { EXPECT_TRUE(t.gm->_hornSound->isPlaying()); }},
        {"ControlsButton", [](LevelUiTest&) { engine::Prefs().writeString("Controls", "Arrows"); },
         [](LevelUiTest&) { EXPECT_EQ(engine::Prefs().readString("Controls"), "Steer"); }},
        {"GetInButton", [](LevelUiTest& t) { t.gm->_walkControls->SetActive(true); },
         [](LevelUiTest& t) {
             // WalkControls is on when the button is pressed, both from the setup and because the
             // button lies under it, so the next check shows that getting in switches it off.
             EXPECT_TRUE(t.gm->isInVehicle);
             EXPECT_FALSE(Shown("WalkControls"));  // no stick left on screen while driving
         }},
        {"NoInternetCloseButton", {}, [](LevelUiTest&) { EXPECT_FALSE(Shown("NoInternetPanel")); }},
        {"NoAdCloseButton", {}, [](LevelUiTest&) { EXPECT_FALSE(Shown("NoAdPanel")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every button gets a clean engine, preferences included. The NextButton case leaves 700
        // coins behind, and the DoubleRewardButton case after it expects exactly 1682, which only
        // fits a balance that starts at zero.
        RestartEngine();
        Build();
        if (c.before) c.before(*this);
        // Click gives false when the object has no button or the button refuses the press.
        // Asserting it ends the whole test, so the buttons after a failing one are not tried in
        // that run.
        ASSERT_TRUE(Click(c.button));
        c.check(*this);
    }
}

// The front end hands a click to the topmost button under the pointer, as a touch screen does.
engine::Button* TopmostButtonAt(const engine::Vector2& point) {
    engine::DrawList list;
    engine::BuildDrawList(list);
    engine::Button* top = nullptr;
    // Items are drawn in list order, so a later one covers an earlier one. The loop runs to the
    // end and keeps the last button that contains the point; it returns null if there is none.
    for (const engine::UiItem& item : list.ui)
        if (item.kind == engine::UiKind::Button && item.rect.Contains(point))
            if (auto* button = dynamic_cast<engine::Button*>(item.element.get())) top = button;
    return top;
}

// Returns the middle of a button's box as drawn: one that starts at x = 100 and is 40 wide gives
// 120. A button that isn't drawn throws, so a hidden one can't yield a misleading point.
engine::Vector2 CentreOf(const std::string& name) {
    engine::DrawList list;
    engine::BuildDrawList(list);
    for (const engine::UiItem& item : list.ui)
        if (item.kind == engine::UiKind::Button && item.element && item.element->gameObject().name == name)
            return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
    throw std::runtime_error(name + " is not drawn");
}

bool Inside(const engine::Transform& object, const engine::Transform& ancestor) {
    // Starts at the parent, so an object is not inside itself. The panel test relies on that and
    // handles a touch taken by the panel's own button separately.
    for (const engine::Transform* t = object.parent(); t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

TEST_F(LevelUiTest, WhileAPanelIsUpNothingUnderItCanBePressed) {
    // HornButton lies under DriveControls, which is hidden at the start of a level. Without this
    // the horn wouldn't be drawn and CentreOf would throw.
    Reveal("DriveControls");
    // Where the player's fingers are while driving: pause, accelerate (a hold button with no click),
    // horn and the weather buttons.
    const engine::Vector2 pause = CentreOf("PauseButton"), horn = CentreOf("HornButton"), storm = CentreOf("StormButton");
    // A check on the method itself: with no panel open, the touch must reach the pause button.
    // Otherwise the results below would say nothing about the panels.
    EXPECT_EQ(TopmostButtonAt(pause)->gameObject().name, "PauseButton");
    for (const char* panel : {"PausePanel", "FailPanel", "CompletePanel", "ObjectivePanel", "VehiclePopupPanel", "NoInternetPanel",
                              "NoAdPanel"}) {
        Named(panel).SetActive(true);
        for (const engine::Vector2& at : {pause, horn, storm}) {
            // The panel takes the touch, or one of its own buttons does where its box covers the spot.
            engine::Button* top = TopmostButtonAt(at);
            // A null result also fails the rule, since a panel must catch the touch with a button
            // and not merely be drawn over the spot.
            ASSERT_NE(top, nullptr) << panel;
            if (top->gameObject().name == panel) {
                // The panel's own button exists to absorb touches. With no click handler, a tap
                // beside the real buttons neither closes the panel nor reaches the controls below.
                EXPECT_TRUE(top->onClick.empty()) << panel << " does nothing itself";
            } else {
                EXPECT_TRUE(Inside(top->transform(), Named(panel).transform())) << panel << ": " << top->gameObject().name;
            }
        }
        // Hidden again so that the next panel is tested alone and can't pass because this one is
        // still covering the screen.
        Named(panel).SetActive(false);
    }
    // The commercial countdown lets the player drive on.
    Named("AdPanelPopup").SetActive(true);
    // This popup must not have a button over the horn, unlike the seven panels above, which must
    // block it.
    EXPECT_EQ(TopmostButtonAt(horn)->gameObject().name, "HornButton");
}

TEST_F(LevelUiTest, TheFadeDipsToBlackAroundTheControllersSwitchAndHidesItself) {
    auto* image = gm->_fadeImg->GetComponent<engine::Image>();
    // Activating the object is the only trigger; the fade has no start call. The image must be
    // fully black after one second, so the camera switch behind it can't be seen.
    gm->_fadeImg->SetActive(true);
    eng.RunFor(1.0);  // the controller switches cameras one second in
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_TRUE(gm->_fadeImg->activeSelf());
    eng.RunFor(1.0);
    EXPECT_EQ(image->color.a, 0.0f);
    // The object must switch itself off when the fade is over. That also makes the next
    // SetActive(true) a real change, which the replay depends on.
    EXPECT_FALSE(gm->_fadeImg->activeSelf());
    // Shown again, it plays again.
    gm->_fadeImg->SetActive(true);
    // At 0.4 seconds the image must be partly dark. An alpha between 0.3 and 0.7 shows that the
    // fade began again from clear and isn't stuck at its finished or its black state.
    eng.RunFor(0.4);
    EXPECT_GT(image->color.a, 0.3f);
    EXPECT_LT(image->color.a, 0.7f);
}

}  // namespace
