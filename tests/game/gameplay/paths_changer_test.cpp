// Animal paths by truck: each animal takes its own path into the stored truck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "game/gameplay/paths_changer.h"
#include "packages/waypoints/waypoint_mover.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;

namespace {

// Checks which path each animal's mover holds after the changer has read the truck number stored
// under "CurrentVehicle". Changer() builds the trucks, paths and animals and wakes the changer
// last; Paths() then reads back the name of each mover's path object for comparison. The number
// must be in the store before the changer wakes, or the change must be run again, by the operation
// call or directly on the component.
class PathsChangerTest : public testsupport::EngineTest {
protected:
    // Three trucks with one path per animal each ("Truck1Path2" is animal 2's path into truck 1)
    // and three animals; the changer is shown last, as the scene shows it.
    PathsChanger& Changer(int trucks = 3, int animals = 3) {
        GameObject& object = GameObject::Create("GoatPaths");
        // The object stays inactive while it is wired, so the changer wakes with both lists
        // filled. The tests read the paths right after SetActive(true), without running a frame,
        // so the paths must be given out during that call.
        object.SetActive(false);
        auto& changer = object.AddComponent<PathsChanger>();
        for (int t = 0; t < trucks; ++t) {
            PathsHandler handler;
            for (int a = 0; a < animals; ++a) {
                GameObject& path = GameObject::Create("Truck" + std::to_string(t) + "Path" + std::to_string(a));
                GameObject::Create("Ramp", &path.transform());
                handler._pathsForLoadingGoats.emplace_back(path);
            }
            changer._paths.push_back(handler);
        }
        for (int a = 0; a < animals; ++a)
            changer._movingObjects.emplace_back(GameObject::Create("Goat" + std::to_string(a)).AddComponent<packages::WaypointMover>());
        object.SetActive(true);
        return changer;
    }

    static std::vector<std::string> Paths(const PathsChanger& changer) {
        std::vector<std::string> names;
        for (const auto& mover : changer._movingObjects)
            names.push_back(mover->pathObject() ? mover->pathObject()->name : "none");
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(PathsChangerTest, TruckTwoGivesEachOfThreeAnimalsItsPathIntoTruckTwo) {
    engine::Prefs().writeInt("CurrentVehicle", 2);
    EXPECT_EQ(Paths(Changer()), (Names{"Truck2Path0", "Truck2Path1", "Truck2Path2"}));
}

TEST_F(PathsChangerTest, AbsentTruckMeansTruckZero) {
    EXPECT_EQ(Paths(Changer()), (Names{"Truck0Path0", "Truck0Path1", "Truck0Path2"}));
}

TEST_F(PathsChangerTest, TheCallFromAPlayScriptFollowsATruckSwap) {
    PathsChanger& changer = Changer();
    engine::Prefs().writeInt("CurrentVehicle", 1);
    EXPECT_EQ(engine::Operations::Call("PathsChanger.ChangePathsAcordingToTruck", {}), "");
    EXPECT_EQ(Paths(changer), (Names{"Truck1Path0", "Truck1Path1", "Truck1Path2"}));
}

TEST_F(PathsChangerTest, AStoredTruckWithoutPathsFallsBackToTruckZeroWithOneLine) {
    // With three trucks the valid numbers are 0 to 2, so 7 lies above the range and -1 below it.
    for (int stored : {7, -1}) {
        engine::Prefs().writeInt("CurrentVehicle", stored);
        engine::LogCapture log;
        PathsChanger& changer = Changer();
        EXPECT_EQ(Paths(changer), (Names{"Truck0Path0", "Truck0Path1", "Truck0Path2"})) << "stored " << stored;
        EXPECT_EQ(log.count("no animal paths for truck"), 1);
        // Only the changer's object is destroyed here. The paths and goats of the first pass stay,
        // and the second pass adds new ones under the same names.
        engine::Destroy(changer.gameObject());
    }
}

TEST_F(PathsChangerTest, AnimalsBeyondTheTrucksPathListKeepTheirPath) {
    PathsChanger& changer = Changer(2, 3);
    // Waking has already given the three animals truck 0's paths. Truck 1's list now holds two
    // entries, so the animal at index 2 finds none and stays on Truck0Path2.
    changer._paths[1]._pathsForLoadingGoats.pop_back();
    engine::Prefs().writeInt("CurrentVehicle", 1);
    changer.ChangePathsAcordingToTruck();
    EXPECT_EQ(Paths(changer), (Names{"Truck1Path0", "Truck1Path1", "Truck0Path2"}));
}

}  // namespace
