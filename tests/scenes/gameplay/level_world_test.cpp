// The built "Gameplay" scene: every list the level controller indexes, the route from the start
// point into the finish, the finish completing once, and a truck that drives off down its road.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_fail_watch.h"
#include "game/gameplay/level_loads.h"
#include "game/gameplay/truck_info.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "scenes/gameplay/boarding_zone.h"
#include "scenes/level_route.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Each test builds the real scene from three stored choices: mode, level and truck. Load writes
// them and loads the scene, and RouteOf finds the route of the chosen level. References taken from
// one world must not be kept for the next, so a test that needs a second world restarts the
// engine, registers the build list again and calls Load afresh.
class LevelWorldTest : public testsupport::EngineTest {
protected:
    // Scenes are loaded by name, so the build list has to be registered before the first Load. It
    // is registered again after each RestartEngine for the same reason.
    LevelWorldTest() { scenes::RegisterBuildList(); }

    // The three preferences are written before the scene is loaded because the choice reaches the
    // controller through the store, not through arguments. Level and truck are zero-based, so
    // level 4 is the fifth level. Values are stored as given, without a range check, which lets a
    // test pass bad ones.
    GameManager& Load(const std::string& mode, int level, int truck) {
        engine::Prefs().writeString("SelectedMode", mode);
        engine::Prefs().writeInt("CurrentLevel", level);
        engine::Prefs().writeInt("CurrentVehicle", truck);
        engine::SceneManager::LoadScene("Gameplay");
        eng.RunFrames(3);  // built, then the controller's first frame shows the level and the truck
        GameObject* holder = GameObject::Find("GameManager");
        EXPECT_TRUE(holder);
        return *holder->GetComponent<GameManager>();
    }

    // The two modes keep separate level lists, so the same index means a different level in each.
    // The caller passes the same mode it gave to Load.
    static scenes::LevelRoute& RouteOf(GameManager& gm, bool cargo, int level) {
        return *(cargo ? gm.cargoLevels : gm.animalLevels)[size_t(level)]->GetComponent<scenes::LevelRoute>();
    }
};

TEST_F(LevelWorldTest, EveryListTheControllerIndexesHoldsEveryLevelAndTruck) {
    struct Case {
        const char* mode;
        int level, truck;
    };
    // Both cases load a world away from index zero. The cargo case takes level 9 and truck 7, the
    // last valid entries of ten levels and eight trucks, so a list that is one entry short shows
    // up here.
    for (const Case& c : {Case{"AnimalTransportMode", 4, 2}, Case{"CargoMode", 9, 7}}) {
        GameManager& gm = Load(c.mode, c.level, c.truck);
        SCOPED_TRACE(c.mode);
        // These lists are indexed by level, so they need ten filled entries whichever mode is
        // played. The cargo lists are checked in an animal world too, and the other way round.
        for (const auto* list : {&gm.animalLevels, &gm.cargoLevels, &gm.animalStartPoints, &gm.cargoStartPoints, &gm.characterStartPoints,
                                 &gm.PickPoints, &gm.LineRendrerPaths}) {
            ASSERT_EQ(list->size(), 10u);
            for (const auto& element : *list) EXPECT_TRUE(element);
        }
        ASSERT_TRUE(CargoLevelData::Instance);
        EXPECT_EQ(CargoLevelData::Instance->_CargolevelWiseData.size(), 10u);
        ASSERT_EQ(gm._playerTrucks.size(), 8u);
        // Trucks and finish effects run in parallel: effect t belongs to truck t. Both sizes are
        // asserted first because the loop below indexes the two lists with the same t.
        ASSERT_EQ(gm._finishEffects.size(), 8u);
        EXPECT_GE(gm.TotalSkybox.size(), 2u);
        EXPECT_TRUE(gm.Directionlight);
        EXPECT_TRUE(gm._chaseCamera);
        EXPECT_TRUE(gm._hitEffect);
        EXPECT_TRUE(gm._playerCharacter);
        EXPECT_EQ(gm._playerCharacter->tag, "Player");
        for (int t = 0; t < 8; ++t) {
            GameObject& truck = *gm._playerTrucks[size_t(t)];
            EXPECT_EQ(truck.tag, "Player");
            EXPECT_TRUE(gm._finishEffects[size_t(t)]);
            auto* info = truck.GetComponent<TruckInfo>();
            ASSERT_TRUE(info);
            EXPECT_TRUE(info->Driver);
            ASSERT_EQ(info->truckWeathers.size(), 2u);
            EXPECT_FALSE(info->truckWeathers[0]->activeSelf());
            // Children are reached by position, so their order is part of a truck's layout. The
            // route and boarding tests below also take child 1 as the place where the walker
            // boards; putting a new child in front of it would break them.
            EXPECT_TRUE(truck.transform().GetChild(0).gameObject().GetComponent<engine::Camera>()) << "child 0: the loading view";
            EXPECT_TRUE(truck.transform().GetChild(1).gameObject().GetComponent<scenes::BoardingZone>()) << "child 1: the boarding marker";
            auto* loads = truck.GetComponentInChildren<LevelWiseInTruckData>(true);
            ASSERT_TRUE(loads);
            // One entry per level, since the goods a truck carries are chosen by level index.
            EXPECT_EQ(loads->_levelWiseData.size(), 10u);
            auto* controller = truck.GetComponent<packages::VehicleController>();
            ASSERT_TRUE(controller);
            // The wheels turn and spring in the renderer: each wheel object carries its tyre.
            for (int w = 0; w < int(controller->spec().wheels.size()); ++w)
                EXPECT_GT(controller->wheelObject(w)->transform().childCount(), 0) << "truck " << t << " wheel " << w;
        }
        // Only the shown truck is on screen.
        for (int t = 0; t < 8; ++t) EXPECT_EQ(gm._playerTrucks[size_t(t)]->activeSelf(), t == c.truck) << t;
        // The next case must not inherit objects or state from this world. After this call gm and
        // the trucks taken from it are no longer to be used.
        RestartEngine();
        scenes::RegisterBuildList();
    }
}

// The settings' music and effects volumes reach a sound only through the game's mixer.
TEST_F(LevelWorldTest, EverySoundOfTheLevelGoesThroughTheGamesMixer) {
    // Each mode is loaded on its own, so a sound that is built for only one of them is still
    // covered.
    for (const char* mode : {"AnimalTransportMode", "CargoMode"}) {
        SCOPED_TRACE(mode);
        Load(mode, 0, 0);
        std::vector<engine::AudioSource*> sources;
        for (GameObject* root : engine::SceneManager::GetActiveScene().roots()) root->GetComponentsInChildren(sources, true);
        // Without this check an empty list would let the loop below pass without having looked at
        // a single sound.
        ASSERT_FALSE(sources.empty());
        for (const engine::AudioSource* source : sources)
            EXPECT_TRUE(source->outputAudioMixerGroup) << source->gameObject().name;
    }
}

// The route is checked as a chain: its first point at the start point, no long gap between
// neighbours, and its last point inside the finish box. A break in any link would leave a level
// that cannot be followed to its end.
TEST_F(LevelWorldTest, TheRouteRunsFromTheStartPointIntoTheFinish) {
    for (bool cargo : {false, true}) {
        GameManager& gm = Load(cargo ? "CargoMode" : "AnimalTransportMode", 3, 0);
        const scenes::LevelRoute& route = RouteOf(gm, cargo, 3);
        ASSERT_GE(route.drivePath.size(), 50u);
        const Vector3 start = (cargo ? gm.cargoStartPoints : gm.animalStartPoints)[3]->transform().position();
        // Only x and z are compared, so the start point may stand above the road without failing
        // the test.
        EXPECT_LT(std::hypot(route.drivePath.front().x - start.x, route.drivePath.front().z - start.z), 0.1f);
        // Starts at 1 because each point is measured against the one before it. A missing stretch
        // shows as one step longer than 5, and the message gives its index.
        for (size_t k = 1; k < route.drivePath.size(); ++k)
            ASSERT_LE(Vector3::Distance(route.drivePath[k - 1], route.drivePath[k]), 5.0f) << k;
        GameObject* finish = GameObject::Find("Finish");
        ASSERT_TRUE(finish);
        const auto* box = finish->GetComponent<engine::BoxCollider>();
        // The finish has to be a trigger: a solid box would stop the truck at its face instead of
        // letting it drive in.
        ASSERT_TRUE(box && box->isTrigger());
        // The path's last point lies on the road inside the zone's footprint, under its top.
        const Vector3 end = finish->transform().InverseTransformPoint(route.drivePath.back()) - box->center();
        // The point was brought into the box's own space and its centre subtracted, so being
        // inside means lying less than half a size from zero, however the finish is turned. For a
        // box 8 wide, an x of 3.9 passes and 4.0 does not.
        EXPECT_LT(std::fabs(end.x), box->size().x / 2);
        EXPECT_LT(std::fabs(end.z), box->size().z / 2);
        // The road may coincide with the bottom face of the box, so the lower bound has 0.01 to
        // spare for rounding.
        EXPECT_GE(end.y, -box->size().y / 2 - 0.01f);
        EXPECT_LT(end.y, box->size().y / 2);
        if (cargo) {
            // The walk goes from the walker to the truck's door.
            ASSERT_GE(route.walkPath.size(), 2u);
            EXPECT_LT(Vector3::Distance(route.walkPath.front(), gm._playerCharacter->transform().position()), 0.5f);
            // Load was given truck 0, so its boarding marker is where the walk has to end. The
            // comparison leaves out height, as the marker need not lie on the ground.
            const Vector3 door = gm._playerTrucks[0]->transform().GetChild(1).position();
            EXPECT_LT(std::hypot(route.walkPath.back().x - door.x, route.walkPath.back().z - door.z), 0.5f);
        }
        RestartEngine();
        scenes::RegisterBuildList();
    }
}

// One index is too high and the other negative, so both ends of the range are covered. Both fall
// back to zero for building the world, while the stored value stays as it was.
TEST_F(LevelWorldTest, StoredIndicesOutOfRangeBuildLevelAndTruckZero) {
    GameManager& gm = Load("AnimalTransportMode", 42, -3);
    eng.RunFrames(3);
    EXPECT_TRUE(gm.animalLevels[0]->activeSelf());
    EXPECT_TRUE(gm._playerTrucks[0]->activeSelf());
    EXPECT_EQ(engine::Prefs().readInt("CurrentLevel"), 42) << "the store keeps what the player had";
}

// The truck is put straight into the finish, as if it had driven there.
void Arrive(GameObject& truck, GameObject& finish) {
    // Only the position changes; the truck keeps its rotation and starts 1 above the finish's
    // origin. Nothing completes in this call, so the caller has to run the engine afterwards
    // before it checks the result.
    truck.transform().SetPosition(finish.transform().position() + Vector3{0, 1.0f, 0});
}

TEST_F(LevelWorldTest, TheFinishCompletesTheLevelAndEndsTheFailureWatch) {
    GameManager& gm = Load("AnimalTransportMode", 0, 1);
    eng.RunFrames(5);
    GameObject& truck = *gm._playerTrucks[1];
    // An inactive truck would take no part in the finish, and the checks below would then fail for
    // the wrong reason.
    ASSERT_TRUE(truck.activeInHierarchy());
    GameObject* finish = GameObject::Find("Finish");
    ASSERT_TRUE(finish);
    Arrive(truck, *finish);
    eng.RunFor(0.5);
    EXPECT_TRUE(CountdownTimer::isStopped);
    // The key ends in the zero-based level index given to Load, so the first level is stored under
    // 0.
    EXPECT_EQ(engine::Prefs().readInt("AnimalRewardedLevel0"), 1);
    auto* watch = GameObject::Find("LevelFailWatch")->GetComponent<LevelFailWatch>();
    EXPECT_TRUE(watch->finished());
}

// The counterpart of the test above: the same arrival, but in cargo mode and with no goods loaded.
// Neither the reward nor the end of the failure watch may follow from reaching the zone alone.
TEST_F(LevelWorldTest, ACargoTruckWithoutItsGoodsDoesNotFinish) {
    GameManager& gm = Load("CargoMode", 0, 0);
    eng.RunFrames(5);
    GameObject& truck = *gm._playerTrucks[0];
    ASSERT_TRUE(truck.activeInHierarchy());
    Arrive(truck, *GameObject::Find("Finish"));
    eng.RunFor(0.5);
    EXPECT_EQ(engine::Prefs().readInt("CargoRewardedLevel0"), 0);
    EXPECT_FALSE(GameObject::Find("LevelFailWatch")->GetComponent<LevelFailWatch>()->finished());
}

TEST_F(LevelWorldTest, TheGetInButtonShowsOnlyWhileTheWalkerStandsAtTheTruck) {
    GameManager& gm = Load("CargoMode", 1, 2);
    gm.CloseObjective();
    eng.RunFrames(2);
    // The button starts hidden, so the lookup has to include inactive objects.
    GameObject* getIn = GameObject::FindIncludingInactive("GetInButton");
    ASSERT_TRUE(getIn);
    GameObject& marker = gm._playerTrucks[2]->transform().GetChild(1).gameObject();
    GameObject& walker = *gm._playerCharacter;
    EXPECT_FALSE(getIn->activeInHierarchy()) << "the walk starts away from the truck";
    // About 1.1 from the marker on the ground, the root of 1.0 squared plus 0.5 squared, which
    // counts as standing at the truck. The later offset of 6 does not.
    walker.transform().SetPosition(marker.transform().position() + Vector3{1.0f, 0.3f, 0.5f});
    eng.RunFrames(5);
    EXPECT_TRUE(getIn->activeInHierarchy());
    walker.transform().SetPosition(marker.transform().position() + Vector3{6.0f, 0.3f, 0});
    eng.RunFrames(5);
    EXPECT_FALSE(getIn->activeInHierarchy());
    // Back at the door and in: boarding hides the marker, and the button goes with it.
    walker.transform().SetPosition(marker.transform().position());
    eng.RunFrames(5);
    ASSERT_TRUE(getIn->activeInHierarchy());
    gm.EnableVehicleControl();
    eng.RunFrames(2);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_FALSE(getIn->activeInHierarchy());
}

// The truck is moved and turned before its goods appear. Goods placed from the truck's starting
// position, or along the world's axes, would miss the bed.
TEST_F(LevelWorldTest, TheGoodsGoOntoTheBedWhereverTheTruckStandsWhenTheyAreLoaded) {
    GameManager& gm = Load("CargoMode", 9, 5);  // steel coils on the smallest bed
    GameObject& truck = *gm._playerTrucks[5];
    // Somewhere down the road, turned, as the pick-up point leaves it.
    const scenes::LevelRoute& route = RouteOf(gm, true, 9);
    const Vector3 at = route.drivePath[40];
    // Set 0.8 above the route point so that the truck drops onto its springs instead of starting
    // inside the road. The heading of 123 degrees lines up with no world axis.
    truck.transform().SetPositionAndRotation(at + Vector3{0, 0.8f, 0}, engine::Quaternion::Euler(0, 123, 0));
    eng.RunFor(2);  // settled on its springs
    GameObject& load = *CargoLevelData::Instance->_CargolevelWiseData[9];
    // Activating the holder is what loads the goods, so it must come after the truck has settled.
    // The three seconds that follow give the goods time to come to rest or fall off.
    load.SetActive(true);
    eng.RunFor(3);
    ASSERT_GT(load.transform().childCount(), 0);
    for (GameObject* item : load.transform().children()) {
        // Measured in the truck's own space, the limits hold for any heading: at most 1.2 to
        // either side of the middle, and a height between 1 and 2.
        const Vector3 local = truck.transform().InverseTransformPoint(item->transform().position());
        EXPECT_LT(std::fabs(local.x), 1.2f) << item->name;
        EXPECT_GT(local.y, 1.0f) << item->name << " rests on the bed, not under it";
        EXPECT_LT(local.y, 2.0f) << item->name;
    }
    // Loading and settling must not be taken for lost goods.
    EXPECT_FALSE(GameObject::Find("LevelFailWatch")->GetComponent<LevelFailWatch>()->failed());
}

TEST_F(LevelWorldTest, TheTruckDrivesFiftyMetresDownItsRoadOnTheRaceButton) {
    GameManager& gm = Load("AnimalTransportMode", 2, 0);
    eng.RunFrames(5);
    // The offer has to be closed first, because the race button is looked up among the objects
    // that are shown.
    gm.ClosePopup();  // the truck offer, declined: the driving controls come up
    eng.RunFrames(2);
    GameObject* race = GameObject::Find("RaceButton");
    ASSERT_TRUE(race) << "the driving controls are shown";
    auto* button = race->GetComponent<packages::DrivingButton>();
    ASSERT_TRUE(button);
    GameObject& truck = *gm._playerTrucks[0];
    const Vector3 start = truck.transform().position();
    const scenes::LevelRoute& route = RouteOf(gm, false, 2);
    button->Press();
    float driven = 0;
    // At 60 frames a second this allows 30 seconds, or 1800 frames. The loop also ends as soon as
    // 50 is reached; a truck that is stuck runs out the frames and fails the check after the loop.
    for (int frame = 0; frame < 60 * 30 && driven < 50; ++frame) {
        eng.Step();
        // Keeps the button held for the whole drive: if a frame has released it, it is pressed
        // again before the next one.
        if (!button->pressed) button->Press();
        // This is the straight line from the start, not the length of road covered, so on a bend
        // the truck drives further than 50 before the loop ends.
        driven = Vector3::Distance(start, truck.transform().position());
    }
    EXPECT_GE(driven, 50.0f);
    // Still on the road: within its half width of the route's centre line.
    float nearest = 1e9f;
    const Vector3 at = truck.transform().position();
    // The distance is taken to the nearest route point, not to the line between points, so it can
    // come out larger than the true offset. With points 5 apart, a truck 3 off the line and midway
    // between two of them measures about 3.9.
    for (const Vector3& p : route.drivePath) nearest = std::min(nearest, std::hypot(p.x - at.x, p.z - at.z));
    EXPECT_LT(nearest, route.roadHalfWidth);
    // A dot product of 0.95 allows a lean of about 18 degrees; a truck on its side gives about 0.
    EXPECT_GT(Vector3::Dot(truck.transform().up(), Vector3::up()), 0.95f) << "on its wheels";
}

}  // namespace
