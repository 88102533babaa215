// Goods loading at the pick-up point with its timings, the checkpoint effect (also as a script
// calls it, by the checkpoint's name) and the walk route's finish point.
#include <gtest/gtest.h>

#include "engine/operations.h"
#include "game/gameplay/line_renderer_path_drawer.h"
#include "tests/game/gameplay/game_manager_fixture.h"

using gmtest::GameManagerTest;
using engine::GameObject;
using gmtest::LevelScene;

namespace {

// Steps a built level scene through the goods pick-up, a checkpoint hit and the route set-up,
// checking state just before and just after each delay. Mode, level and truck are stored before
// the scene starts, since the controller takes them from the store then. Loading needs the truck
// boarded first, so that the countdown is running when the pick-up pauses it. The checkpoint
// effect is reached through the operation registry, with the checkpoint named as text.
TEST_F(GameManagerTest, LoadingTheGoodsHoldsTheTruckFiveSecondsAndPutsTheLevelsLoadOnIt) {
    StoreCargo(1, 2);
    Begin();
    gm->CloseObjective();
    gm->EnableVehicleControl();
    eng.RunFor(1.1);
    // Boarding takes one second, so after 1.1 s the in-truck objective is open and this second
    // close hands over the drive controls.
    gm->CloseObjective();
    ASSERT_FALSE(CountdownTimer::isPaused);

    gm->PickGoods();
    EXPECT_TRUE(CountdownTimer::isPaused);
    EXPECT_TRUE(shown(gm->_fadeImg));
    EXPECT_FALSE(shown(gm->_driveControls));
    EXPECT_TRUE(body(2).isKinematic());
    GameObject& loadingView = truck(2).transform().GetChild(0).gameObject();
    eng.RunFor(0.95);
    EXPECT_TRUE(cameraShown());
    EXPECT_FALSE(loadingView.activeSelf());
    eng.RunFor(0.1);
    EXPECT_FALSE(cameraShown());
    EXPECT_TRUE(loadingView.activeSelf());
    // Hidden by hand, because a view left over from the first fade would let the check for the
    // second one pass.
    gm->_fadeImg->SetActive(false);  // the first fade has played out
    eng.RunFor(3.0);
    EXPECT_TRUE(shown(gm->_fadeImg)) << "the second fade";
    EXPECT_FALSE(shown(cargoLoads->_CargolevelWiseData[1]));
    // The clock now stands at 0.95 + 0.1 + 3.0 + 0.9 = 4.95 s, just short of the five seconds.
    eng.RunFor(0.9);
    EXPECT_FALSE(shown(cargoLoads->_CargolevelWiseData[1]));
    EXPECT_TRUE(body(2).isKinematic());
    eng.RunFor(0.1);
    EXPECT_TRUE(shown(cargoLoads->_CargolevelWiseData[1]));
    EXPECT_FALSE(shown(cargoLoads->_CargolevelWiseData[0]));
    EXPECT_FALSE(body(2).isKinematic());
    EXPECT_TRUE(cameraShown());
    EXPECT_FALSE(loadingView.activeSelf());
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_FALSE(CountdownTimer::isPaused);
}

TEST_F(GameManagerTest, ALoadingBeyondTheCargoLoadListFinishesWithoutALoad) {
    StoreCargo(2, 0);
    Begin();
    // Level index 2 now lies past the one remaining load, yet the truck must still be released.
    cargoLoads->_CargolevelWiseData.resize(1);
    gm->PickGoods();
    eng.RunFor(5.1);
    EXPECT_TRUE(shown(gm->_driveControls));
    EXPECT_FALSE(body(0).isKinematic());
}

TEST_F(GameManagerTest, ACollectedCheckpointHidesAndTheHitEffectPlaysAboveIt) {
    StoreCargo(0, 0);
    Begin();
    GameObject& checkpoint = GameObject::Create("Checkpoint3");
    checkpoint.transform().SetPosition({4, 2, 9});
    checkpoint.transform().SetEulerAngles({0, 90, 0});
    // The effect has to be partway through, or a restart from zero could not be told from no
    // restart.
    hitEffect->Play();
    eng.RunFor(0.5);
    ASSERT_GT(hitEffect->time, 0.0f);

    EXPECT_EQ(engine::Operations::Call("GameManager.CollectingCheckpoint", {"Checkpoint3"}), "");
    EXPECT_FALSE(checkpoint.activeSelf());
    EXPECT_TRUE(hitEffect->isPlaying());
    EXPECT_EQ(hitEffect->time, 0.0f) << "started over";
    EXPECT_TRUE(hitEffect->sound->isPlaying());
    const engine::Vector3 at = hitEffect->transform().position();
    EXPECT_NEAR(at.x, 4.0f, 1e-4f);
    // The checkpoint stands at height 2, so the effect plays 1.5 above it.
    EXPECT_NEAR(at.y, 3.5f, 1e-4f);
    EXPECT_NEAR(at.z, 9.0f, 1e-4f);
    EXPECT_NEAR(hitEffect->transform().eulerAngles().y, 90.0f, 1e-2f);

    EXPECT_NE(engine::Operations::Call("GameManager.CollectingCheckpoint", {"NoSuchCheckpoint"}), "");
}

TEST_F(GameManagerTest, TheCargoRouteEndsAtTheBoardingMarkerOfTheTruckBeingDriven) {
    for (const char* mode : {"CargoMode", "AnimalTransportMode"}) {
        SCOPED_TRACE(mode);
        RestartEngine();
        LevelAds::Install(&ads);
        Store(mode, 1, 2);
        Build();
        // Added between Build and the first step, so that the route finds its player and finish
        // point on its own first frame.
        auto& route = gm->LineRendrerPaths[1]->AddComponent<LineRendererPathDrawer>();
        eng.Step();  // the route's first frame asks the controller
        EXPECT_EQ(route.player.get(), gm->_playerCharacter.get());
        if (std::string(mode) == "CargoMode")
            EXPECT_EQ(route.finishPoint.get(), &truck(2).transform().GetChild(1).gameObject());
        else
            EXPECT_FALSE(route.finishPoint) << "the animal mode has no walk";
    }
}

}  // namespace
