// The level controller's scene start in both modes, the cargo objective and boarding, the control
// scheme button, stored values that name nothing, and the operations scripts can call.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;
using gmtest::LevelScene;

namespace {

// Starts the level from stored mode, level, truck and weather and checks what the first frames put
// on screen, then what boarding and the control button change. A valid value picks its level or
// truck by index; one that names nothing falls back to index 0 and is left in the store. The scene
// is set up on the controller's first step, so values written between Build and that step still
// count. The last tests call the controller by operation name, as a script would, and check that
// these names live only as long as the controller that published them.
TEST_F(GameManagerTest, AnAnimalStartShowsTheLevelAndTruckAndCallsTheAdLayer) {
    prefs().writeInt("CoinsData", 450);
    // The stored level counts from zero, so index 2 is displayed as level 3.
    StoreAnimal(2, 1);
    Begin();
    EXPECT_EQ(gm->_levelNumberDisplayerText->text, "LEVEL # 3");
    EXPECT_TRUE(shown(gm->animalLevels[2]));
    EXPECT_FALSE(shown(gm->animalLevels[0]));
    EXPECT_TRUE(truck(1).activeSelf());
    EXPECT_FALSE(truck(0).activeSelf());
    EXPECT_EQ(truck(1).transform().position().x, 20.0f);
    EXPECT_EQ(truck(1).transform().position().z, 100.0f);
    // Truck 1's camera row.
    EXPECT_FLOAT_EQ(camera->distance, 13.5f);
    EXPECT_FLOAT_EQ(camera->height, 2.5f);
    EXPECT_EQ(camera->target(), &truck(1));
    EXPECT_TRUE(shown(gm->animalStartCutscenes[2]));
    EXPECT_TRUE(shown(gm->_skipStartCutsceneButton));
    // The driving camera stays off while the start cutscene is on screen.
    EXPECT_FALSE(cameraShown());
    EXPECT_EQ(gm->_coinsText[1]->text, "450");
    EXPECT_EQ(ads.count("HideMediumBannerBottomLeft"), 1);
    EXPECT_EQ(ads.count("ShowTopBanners"), 1);
    EXPECT_EQ(ads.count("StopRuntimeCommercial"), 1);
}

TEST_F(GameManagerTest, WithoutTheAdLayerEveryStartCallIsSkipped) {
    // Set before Begin, because the start makes its ad calls during the first frames; the rest of
    // the start must not depend on them.
    ads.present = false;
    StoreCargo(0, 0);
    Begin();
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_TRUE(shown(gm->_objectivePanel));
}

TEST_F(GameManagerTest, TheTruckInterpolatesOneSecondOfGameTimeAfterTheStart) {
    StoreCargo(0, 2);
    Begin();
    // Checked at 0.9 s and 1.1 s, around the one-second delay. Only the driven truck's body is
    // looked at.
    eng.RunFor(0.9);
    EXPECT_EQ(body(2).interpolation(), engine::RigidbodyInterpolation::None);
    eng.RunFor(0.2);
    EXPECT_EQ(body(2).interpolation(), engine::RigidbodyInterpolation::Interpolate);
}

TEST_F(GameManagerTest, ACargoStartPutsTheCharacterAndTruckOnTheirPointsAndShowsTheWalk) {
    // The third argument is the stored weather, which the start applies along with the level and
    // truck.
    StoreCargo(1, 2, 1);
    Begin();
    EXPECT_EQ(gm->_levelNumberDisplayerText->text, "LEVEL # 2");
    EXPECT_TRUE(shown(gm->cargoLevels[1]));
    EXPECT_TRUE(shown(gm->_objectivePanel));
    EXPECT_EQ(gm->_objectiveTxt->text, "Head to the vehicle and prepare for a challenging farm-side route.");
    EXPECT_TRUE(shown(gm->_character_controls));
    // The scene separates its start points by z: the character at 300, the cargo trucks at 200 and
    // the animal trucks at 100.
    EXPECT_EQ(gm->_playerCharacter->transform().position().z, 300.0f);
    EXPECT_EQ(gm->_playerCharacter->transform().position().x, 10.0f);
    EXPECT_TRUE(truck(2).activeSelf());
    EXPECT_EQ(truck(2).transform().position().z, 200.0f);
    EXPECT_TRUE(truck(2).transform().GetChild(1).gameObject().activeSelf()) << "the boarding marker";
    EXPECT_TRUE(gm->_backgroundSound->isPlaying());
    EXPECT_EQ(gm->sunCount, 1) << "the stored weather 1 is applied";

    // Closing the objective on foot leads to the walk controls; the drive controls wait for
    // boarding.
    gm->CloseObjective();
    EXPECT_FALSE(shown(gm->_objectivePanel));
    EXPECT_TRUE(shown(gm->_walkControls));
    EXPECT_FALSE(shown(gm->_driveControls));
    EXPECT_EQ(ads.count("StartRuntimeCommercial"), 1);
}

TEST_F(GameManagerTest, SelectedModeNoneRunsTheCargoStartAndLeavesTheObjectiveText) {
    // A stored mode that is neither cargo nor animal takes the cargo branch for level and truck,
    // but the objective text is chosen by the exact mode name and so keeps what the scene had.
    Store("None", 0, 0);
    Begin();
    EXPECT_TRUE(shown(gm->cargoLevels[0]));
    EXPECT_FALSE(shown(gm->animalLevels[0]));
    EXPECT_EQ(truck(0).transform().position().z, 200.0f) << "the cargo start point";
    EXPECT_TRUE(shown(gm->_objectivePanel));
    EXPECT_EQ(gm->_objectiveTxt->text, "scene objective");
}

TEST_F(GameManagerTest, TheCargoObjectiveOfEveryLevelOnFootAndInTheTruck) {
    StoreCargo(0, 0);
    // Eleven levels make index 10 a real level that has no text, which the check after the loop
    // needs.
    Begin(LevelScene{.levels = 11});
    // One level's two texts, picked by whether the player is in the truck.
    struct Case {
        int level;
        const char* onFoot;
        const char* inTruck;
    };
    const Case cases[] = {
        {0, "Reach the vehicle and get ready for the rough off-road haul.",
         "Transport the wooden stacks across uneven terrain without losing balance."},
        {1, "Head to the vehicle and prepare for a challenging farm-side route.",
         "Haul the hay bales through muddy tracks and deliver them safely."},
        {2, "Move to the vehicle to start your rugged off-road delivery.",
         "Carry the wooden barrels across rocky paths and deliver them intact."},
        {3, "Go to the vehicle and gear up for the uneven off-road journey.",
         "Transport the feeding bowls through rough trails without dropping them."},
        {4, "Proceed to the vehicle to start the mountain-side transport.",
         "Deliver the milk cans over bumpy off-road tracks without spilling or losing any."},
        {5, "Head to the vehicle and prepare for a careful off-road ride.",
         "Move the animal cart through steep and muddy terrain safely."},
        {6, "Walk to the vehicle and get set for your off-road task.",
         "Carry the buckets through slippery slopes and deliver them on time."},
        {7, "Go to the vehicle to begin the rugged transport mission.",
         "Drive the stools across rocky trails and ensure they remain secure."},
        {8, "Approach the vehicle and get ready for a tough off-road route.",
         "Deliver the cable wires across rough hills without damaging the load."},
        {9, "Go to the vehicle and prepare for a heavy-duty off-road mission.",
         "Transport the steel coils over harsh off-road terrain with full control and stability."},
    };
    for (const Case& c : cases) {
        // Level and seat are set directly, so ShowObjective can be checked for each row without
        // playing the level or rebuilding the scene.
        gm->currentLevel = c.level;
        gm->isInVehicle = false;
        gm->ShowObjective();
        EXPECT_EQ(gm->_objectiveTxt->text, c.onFoot) << "level " << c.level;
        gm->isInVehicle = true;
        gm->ShowObjective();
        EXPECT_EQ(gm->_objectiveTxt->text, c.inTruck) << "level " << c.level;
    }
    // Level 10 has no row: the text stays as it was.
    gm->_objectiveTxt->text = "kept";
    gm->currentLevel = 10;
    gm->ShowObjective();
    EXPECT_EQ(gm->_objectiveTxt->text, "kept");
    // The animal mode sets no objective text.
    prefs().writeString("SelectedMode", "AnimalTransportMode");
    // Level 0 does have a row, so the text can stay only because of the mode.
    gm->currentLevel = 0;
    gm->ShowObjective();
    EXPECT_EQ(gm->_objectiveTxt->text, "kept");
}

TEST_F(GameManagerTest, BoardingShowsTheInTruckObjectiveAndPickUpPointOneSecondOfRealTimeLater) {
    StoreCargo(2, 1);
    Begin();
    gm->CloseObjective();
    gm->EnableVehicleControl();
    // The seat flag is set at once, while the new text, pick-up point and camera wait for the
    // fade. In between the panel still holds the text for walking.
    EXPECT_TRUE(gm->isInVehicle);
    EXPECT_FALSE(truck(1).transform().GetChild(1).gameObject().activeSelf()) << "the boarding marker";
    EXPECT_FALSE(shown(gm->LineRendrerPaths[2]));
    EXPECT_FALSE(shown(gm->_character_controls));
    EXPECT_TRUE(shown(gm->_fadeImg));

    // Real time: a pause does not hold the seat change.
    engine::Time::timeScale = 0.0f;
    // Checked at 0.95 s and 1.05 s of real time, around the one-second change.
    eng.RunFor(0.95);
    EXPECT_EQ(gm->_objectiveTxt->text, "Move to the vehicle to start your rugged off-road delivery.");
    EXPECT_FALSE(shown(gm->PickPoints[2]));
    // The countdown is held from the start of the level and is let go only when the player is
    // seated.
    EXPECT_TRUE(CountdownTimer::isPaused);
    eng.RunFor(0.1);
    EXPECT_EQ(gm->_objectiveTxt->text, "Carry the wooden barrels across rocky paths and deliver them intact.");
    EXPECT_TRUE(shown(gm->_objectivePanel));
    EXPECT_TRUE(shown(gm->PickPoints[2]));
    EXPECT_TRUE(cameraShown());
    EXPECT_FALSE(CountdownTimer::isPaused);
    EXPECT_TRUE(engineOn(1));
    EXPECT_TRUE(shown(info(1).Driver));
    // Only the boarded truck's engine runs; truck 0 stands by.
    EXPECT_FALSE(engineOn(0));

    gm->CloseObjective();
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_EQ(ads.count("StartRuntimeCommercial"), 1) << "only the walk's close starts the commercial";
}

TEST_F(GameManagerTest, TheControlButtonCyclesArrowsSteerTiltAndIgnoresAnythingElse) {
    StoreCargo(0, 0);
    Begin();
    // What is stored before the press, the steering mode the press sets and the name it stores for
    // the next one. The stored name is the mode to apply, not the one in use: Arrows, for example,
    // switches to the steering wheel and then stores Steer.
    struct Case {
        const char* stored;
        packages::SteeringMode mode;
        const char* next;
    };
    const Case cases[] = {{"Arrows", packages::SteeringMode::SteeringWheel, "Steer"},
                          {"Steer", packages::SteeringMode::Tilt, "Tilt"},
                          {"Tilt", packages::SteeringMode::Buttons, "Arrows"}};
    for (const Case& c : cases) {
        prefs().writeString("Controls", c.stored);
        gm->ChangeControls();
        EXPECT_EQ(packages::DrivingControls::mode(), c.mode) << c.stored;
        EXPECT_EQ(prefs().readString("Controls"), c.next) << c.stored;
    }
    // The loop ended on Buttons, so Tilt is set first to show that an unknown name leaves the mode
    // as it is.
    packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
    for (const char* other : {"", "Wheel"}) {
        prefs().writeString("Controls", other);
        gm->ChangeControls();
        EXPECT_EQ(packages::DrivingControls::mode(), packages::SteeringMode::Tilt);
        EXPECT_EQ(prefs().readString("Controls"), other);
    }
}

TEST_F(GameManagerTest, ATruckWithoutACameraRowKeepsTheCamerasSettings) {
    StoreCargo(0, 0);
    Build();
    // Known settings applied before the start, so that keeping them can be told from taking a
    // row's values.
    camera->Apply(21.0f, 4.0f, 15.0f);
    // An eighth truck and a ninth: rows 7 and none.
    for (int t = 3; t < 9; ++t) {
        // Six more trucks join the scene's three, so the indices run up to 8. They start hidden,
        // and only the chosen one may be shown.
        auto& extra = engine::GameObject::Create("Truck" + std::to_string(t));
        extra.SetActive(false);
        gm->_playerTrucks.push_back(&extra);
    }
    // The controller has not had its first step yet, so it starts with this truck and not the one
    // stored above.
    prefs().writeInt("CurrentVehicle", 8);
    eng.Step();
    EXPECT_TRUE(gm->_playerTrucks[8]->activeSelf());
    EXPECT_FLOAT_EQ(camera->distance, 21.0f);
    prefs().writeInt("CurrentVehicle", 7);
    // Registering the trucks again reads the stored index anew: truck 7 has a row, and the camera
    // moves from 21 to 13.
    gm->RegisterTrucks();
    EXPECT_FLOAT_EQ(camera->distance, 13.0f);
    EXPECT_FLOAT_EQ(camera->height, 2.5f);
}

// A player can have anything in an old store: the level still starts with a truck.
TEST_F(GameManagerTest, StoredIndicesThatNameNothingPlayIndexZeroAndKeepTheStoredValue) {
    // One bad stored value. The store function writes it over the valid one, either out of range
    // or of the wrong type.
    struct Case {
        const char* what;
        void (*store)(engine::PrefStore&);
        int expectedLines;  // fallback lines logged
    };
    // A number out of range logs one fallback line. A value of the wrong type, a bad weather and a
    // bad mode log none of that kind, though the level starts all the same.
    const Case cases[] = {
        {"truck 7 of 3", [](engine::PrefStore& p) { p.writeInt("CurrentVehicle", 7); }, 1},
        {"truck -1", [](engine::PrefStore& p) { p.writeInt("CurrentVehicle", -1); }, 1},
        {"truck as text", [](engine::PrefStore& p) { p.writeString("CurrentVehicle", "big"); }, 0},
        {"level 99 of 3", [](engine::PrefStore& p) { p.writeInt("CurrentLevel", 99); }, 1},
        {"level -5", [](engine::PrefStore& p) { p.writeInt("CurrentLevel", -5); }, 1},
        {"level as text", [](engine::PrefStore& p) { p.writeString("CurrentLevel", "two"); }, 0},
        {"weather 42", [](engine::PrefStore& p) { p.writeInt("CurrentWeather", 42); }, 0},
        {"weather as text", [](engine::PrefStore& p) { p.writeString("CurrentWeather", "rain"); }, 0},
        {"mode as a number", [](engine::PrefStore& p) { p.writeInt("SelectedMode", 1); }, 0},
    };
    for (const char* mode : {"AnimalTransportMode", "CargoMode"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ", " + c.what);
            RestartEngine();
            LevelAds::Install(&ads);
            Store(mode, 0, 0);
            // Written after Store, which would otherwise replace the bad value with a valid one.
            c.store(prefs());
            // Read as it is, whatever its type, so that the comparison at the end also notices a
            // value rewritten as a number. The weather and mode rows compare the stored level
            // instead.
            const auto before = prefs().read(std::string(c.what).starts_with("truck") ? "CurrentVehicle" : "CurrentLevel");
            // The capture must exist before Begin, since the fallback lines are logged during the
            // start.
            engine::LogCapture log;
            Begin();
            eng.RunFor(1.0);
            EXPECT_TRUE(truck(0).activeSelf());
            // A mode stored as a number cannot be read as a name and gives the animal mode, even
            // in the pass that stored CargoMode first.
            const bool cargo = std::string(mode) == "CargoMode" && !std::string(c.what).starts_with("mode");
            EXPECT_TRUE(shown(cargo ? gm->cargoLevels[0] : gm->animalLevels[0]));
            EXPECT_EQ(gm->currentTruck, 0);
            EXPECT_EQ(gm->currentLevel, 0);
            EXPECT_EQ(log.count("names no"), c.expectedLines);
            EXPECT_EQ(prefs().read(std::string(c.what).starts_with("truck") ? "CurrentVehicle" : "CurrentLevel"), before)
                << "the store keeps what it had";
        }
    }
}

TEST_F(GameManagerTest, HiddenLevelsOfBothModesAndTheHornAndClickSounds) {
    StoreCargo(0, 0);
    Begin();
    // A second animal level is shown by hand, so that both lists have something to hide.
    gm->animalLevels[1]->SetActive(true);
    // The lists are filled in by the scene and may hold empty places; going through one must not
    // stop the rest from being hidden.
    gm->animalLevels.push_back(nullptr);  // an unset element is skipped
    gm->SafeDisableAllModeLevels();
    for (const auto& level : gm->animalLevels) EXPECT_FALSE(shown(level));
    for (const auto& level : gm->cargoLevels) EXPECT_FALSE(shown(level));
    gm->PlayHorn();
    EXPECT_TRUE(gm->_hornSound->isPlaying());
    gm->PlayClickSound();
    EXPECT_TRUE(gm->_clickButtonSound->isPlaying());
}

TEST_F(GameManagerTest, EveryBindableOperationIsPublishedForScripts) {
    StoreCargo(0, 0);
    Begin();
    // The names carry the prefix GameManager and a dot, and scripts find an operation by this full
    // name.
    const auto names = engine::Operations::Names();
    for (const char* name :
         {"EnableVehicleControl", "CloseObjective", "ChangeControls", "PlayHorn", "PlayClickSound", "UpdateCoins",
          "SafeDisableAllModeLevels", "SkipStartCutscene", "MidCutscene_GoatsDealing", "MidCutscene_GoatBuying",
          "MidCutscene_MeatShop", "MidCutscene_CowBuying", "MidCutscene_SickAnimal", "PickGoods", "CollectingCheckpoint",
          "RegisterFinishPoint", "ClaimDoubleReward", "SkipLevel", "OnLevelUnlockReward", "ToggleMusic",
          "ShowRandomVehiclePopup", "SelectVehicleWithReward", "ClosePopup", "SpawnVehicleByIndex", "ShowGpInterstitial",
          "Sun", "Lightning", "Rain", "SunRewardAd", "LightningRewardAd", "RainRewardAd", "ChangeWeather",
          "AllButtonsBehaviour", "OnButtonPressed", "ShowInterstitial", "CompleteLevel", "ClaimSingleReward"})
        EXPECT_NE(std::find(names.begin(), names.end(), std::string("GameManager.") + name), names.end()) << name;

    // A call returns an empty text when it ran and a message when it did not, so the checks below
    // compare with the empty text.
    EXPECT_EQ(engine::Operations::Call("GameManager.ChangeWeather", {"0"}), "");
    EXPECT_EQ(gm->sunCount, 1);
    // The argument arrives as text and must convert to a number; otherwise the call is refused
    // with a message.
    EXPECT_NE(engine::Operations::Call("GameManager.ChangeWeather", {"sunny"}), "");
    EXPECT_EQ(engine::Operations::Call("GameManager.AllButtonsBehaviour", {"Pause"}), "");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(GameManagerTest, OnlyTheFirstControllerIsTheInstanceAndPublishesOperations) {
    StoreCargo(0, 0);
    Begin();
    // Created while the first controller is alive, so it must neither take over the instance nor
    // publish the names again.
    auto& second = engine::GameObject::Create("SecondManager").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance.get(), gm);
    EXPECT_EQ(engine::Operations::Call("GameManager.UpdateCoins", {}), "");
    engine::Destroy(gm->gameObject());
    // The destroyed object goes during the next step, so the checks have to wait for it.
    eng.Step();
    // The second controller does not move up: with the first one gone there is no instance, and
    // its operations can no longer be called.
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_NE(engine::Operations::Call("GameManager.UpdateCoins", {}), "") << "the operations go with their controller";
    (void)second;
}

}  // namespace
