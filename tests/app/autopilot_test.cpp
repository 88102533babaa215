// The autopilot: the route geometry it reads, the driver's decisions, and whole drives and walks
// through the on-screen controls in small scenes.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/route_path.h"
#include "app/autopilot/truck_driver.h"
#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "packages/character/character_factory.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "scenes/level_route.h"
#include "tests/support/command_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using autopilot::DriverRequest;
using autopilot::RoutePath;
using autopilot::TruckDriver;
using autopilot::TruckView;
using engine::Vector3;

// Tests the autopilot in layers: RoutePath's measurements on small polylines, TruckDriver fed with
// hand-made TruckViews, the engaged autopilot moving a truck or a character in a scene, and the
// script commands that start and stop it. The first two layers run without an engine. A
// TruckDriver keeps its stuck and recovery state between calls of Step, so the number and order of
// Steps matter. In the scene tests, engaging comes first and reports through `why` when it
// refuses; the engine's steps then carry the drive or walk along.
constexpr float kPi = 3.14159265f;

// A quarter circle of radius `r` from (0, 0, 0) heading +z and turning right, to (r, 0, r).
std::vector<Vector3> rightBend(float r, int points) {
    std::vector<Vector3> out;
    // `points` counts the pieces of the bend, so one more point comes out; it must be at least 1,
    // since the angle is divided by it.
    for (int i = 0; i <= points; ++i) {
        // The angle runs about the centre (r, 0, 0) from pi, which is the origin, down to pi / 2,
        // which is (r, 0, r).
        const float a = kPi - kPi / 2 * float(i) / float(points);
        out.push_back({r + r * std::cos(a), 0, r * std::sin(a)});
    }
    return out;
}

// ---- Route geometry ----

TEST(RoutePath, MeasuresAlongTheGroundAndTellsWhichSideAPointIsOn) {
    // 30 m up a slope: length is the ground run, so the slope does not stretch the route.
    RoutePath route({{0, 0, 0}, {0, 3, 10}, {0, 6, 20}, {0, 9, 30}});
    // Measured in space, the same road would be about 31.3 m long.
    EXPECT_FLOAT_EQ(route.length(), 30);
    RoutePath::Projection right = route.Project({2, 0, 12});
    // The point lies at height 0 while the road is 3.6 m up there; the projection ignores that
    // difference.
    EXPECT_NEAR(right.along, 12, 1e-4);
    EXPECT_NEAR(right.offset, 2, 1e-4) << "+x is to the right of a route heading +z";
    EXPECT_NEAR(route.Project({-1.5f, 0, 5}).offset, -1.5f, 1e-4);
    // The road climbs 3 m in every 10 m of ground, and uphill counts as positive.
    EXPECT_NEAR(route.GradeAt(5, 10), 0.3f, 1e-4);
    // Beyond the ends it goes on straight, so a driver can aim through the finish.
    EXPECT_NEAR(route.PointAt(35).z, 35, 1e-4);
    EXPECT_NEAR(route.PointAt(-5).z, -5, 1e-4);
}

TEST(RoutePath, AWindowKeepsTheDriverOnItsOwnPartOfARoadThatDoublesBack) {
    // A hairpin: up +z for 40 m, across 8 m, back down -z. The point lies between the two legs,
    // 3.5 m from the way back and 4.5 m from the way up.
    RoutePath route({{0, 0, 0}, {0, 0, 40}, {8, 0, 40}, {8, 0, 0}});
    const Vector3 between{4.5f, 0, 10};
    // 40 m up, 8 m across and 30 m back down to z = 10 make 78 m along.
    EXPECT_NEAR(route.Project(between).along, 40 + 8 + 30, 1e-3) << "unbounded, the nearest leg wins";
    // The two numbers bound the search to the first 20 m of the route, which leaves out the nearer
    // way back.
    EXPECT_NEAR(route.Project(between, 0, 20).along, 10, 1e-3) << "a driver 10 m in stays on the way up";
}

TEST(RoutePath, CurvatureIsOneOverTheRadiusOnABendAndZeroOnAStraight) {
    std::vector<Vector3> points = rightBend(20, 16);
    // The bend ends at (20, 0, 20) heading +x, so these points go straight on from it for 40 m.
    for (int i = 1; i <= 10; ++i) points.push_back({20 + 4.0f * float(i), 0, 20});
    RoutePath route(points);
    const float bendLength = kPi / 2 * 20;
    // Ten per cent of tolerance, because the bend is made of 16 straight pieces and not of a true
    // arc.
    EXPECT_NEAR(route.CurvatureAt(bendLength / 2), 1.0f / 20, 0.1f / 20);
    // 25 m past the bend, far enough for the curve to have no part in the measurement.
    EXPECT_NEAR(route.CurvatureAt(bendLength + 25), 0, 1e-5);
}

TEST(RoutePath, RepeatedAndNonFinitePointsAreDroppedAndOnePointIsNoRoute) {
    // The second point repeats the first and the third is not finite, which leaves the two ends,
    // 10 m apart.
    RoutePath route({{0, 0, 0}, {0, 0, 0}, {0, 0, NAN}, {0, 0, 10}});
    EXPECT_EQ(route.points().size(), 2u);
    EXPECT_FLOAT_EQ(route.length(), 10);
    EXPECT_TRUE(RoutePath({{1, 2, 3}}).empty());
    // Points that differ only in height share one place on the ground, so one of them is dropped
    // as a repeat.
    EXPECT_TRUE(RoutePath({{1, 2, 3}, {1, 5, 3}}).empty()) << "straight up is no road";
}

// ---- The driver's decisions ----

TruckView truckAt(Vector3 position, float speed, Vector3 forward = {0, 0, 1}) {
    TruckView v;
    v.position = position;
    v.forward = forward;
    v.speed = speed;
    v.lock = 30;
    // The cruising speed the tests expect follows from this: 0.9 * 20 = 18.
    v.topSpeed = 20;
    return v;
}

std::vector<Vector3> straight(float length) { return {{0, 0, 0}, {0, 0, length}}; }

TEST(TruckDriver, SlowsDownAheadOfATightBendButNotOnALongStraight) {
    std::vector<Vector3> points = straight(200);
    // The bend starts at the origin, so moving it by 200 m puts its first point on the end of the
    // straight; RoutePath drops the repeated point.
    for (Vector3 p : rightBend(10, 10)) points.push_back(p + Vector3{0, 0, 200});
    TruckDriver driver;
    driver.SetRoute(RoutePath(points), TruckDriver::AnimalStyle());
    // The last argument says that the driving controls are shown; here the bend is still 180 m
    // away.
    driver.Step(truckAt({0, 0, 20}, 15), 1.0f / 60, true);
    const float onStraight = driver.targetSpeed();
    // 15 m before the bend, at the same speed as before, so only the distance to the bend differs.
    driver.Step(truckAt({0, 0, 185}, 15), 1.0f / 60, true);
    const float beforeBend = driver.targetSpeed();
    EXPECT_NEAR(onStraight, 0.9f * 20, 0.01f);
    // A 10 m bend at 3.5 m/s^2 sideways: under 6 m/s in it, and the slowing starts before it.
    EXPECT_LT(beforeBend, 13.0f);
    // The speed for the bend itself is the root of 3.5 * 10, about 5.9 m/s; the target may not
    // drop far below that while the truck is still on the straight.
    EXPECT_GT(beforeBend, std::sqrt(3.5f * 10) - 0.5f);
}

TEST(TruckDriver, TakesASteepDescentSlowerThanTheSameRoadUphill) {
    // 200 m at a 20 % grade, down and then up the same way.
    std::vector<Vector3> down{{0, 40, 0}, {0, 0, 200}}, up{{0, 0, 0}, {0, 40, 200}};
    TruckDriver descent, climb;
    descent.SetRoute(RoutePath(down), TruckDriver::AnimalStyle());
    climb.SetRoute(RoutePath(up), TruckDriver::AnimalStyle());
    // Both trucks stand on their road 50 m along: 40 - 10 = 30 m high on the way down, 10 m on the
    // way up.
    descent.Step(truckAt({0, 30, 50}, 10), 1.0f / 60, true);
    climb.Step(truckAt({0, 10, 50}, 10), 1.0f / 60, true);
    // The truck does 10 m/s already, so a lower target means it is told to slow down.
    EXPECT_LT(descent.targetSpeed(), 10.0f);
    EXPECT_NEAR(climb.targetSpeed(), 0.9f * 20, 0.01f) << "uphill it needs all the momentum it has";
}

TEST(TruckDriver, SteersTowardsTheSideTheRouteIsOn) {
    TruckDriver driver;
    driver.SetRoute(RoutePath(straight(100)), TruckDriver::AnimalStyle());
    // Two metres left of the line, facing along it: it turns right with the buttons and the wheel.
    const DriverRequest r = driver.Step(truckAt({-2, 0, 10}, 5), 1.0f / 60, true);
    // One request carries both answers, the buttons and the amount of steering, so each steering
    // mode can take the one it needs.
    EXPECT_TRUE(r.right);
    EXPECT_FALSE(r.left);
    EXPECT_GT(r.steer, 0);
    // The offset is negative on the left of the route, as in RoutePath's projection.
    EXPECT_NEAR(driver.offset(), -2, 1e-3);
}

TEST(TruckDriver, StandingStuckWhileAskingToDriveBacksUpWithTheWheelsTurnedAway) {
    TruckDriver driver;
    driver.SetRoute(RoutePath(straight(100)), TruckDriver::AnimalStyle());
    const float dt = 1.0f / 60;
    // Controls hidden (a cutscene): standing there is not being stuck.
    for (int i = 0; i < 600; ++i) driver.Step(truckAt({-1, 0, 10}, 0), dt, false);
    EXPECT_FALSE(driver.recovering());
    DriverRequest r;
    // 2 s are 120 steps; the limit of 130 leaves a little room and still fails a driver that waits
    // much longer.
    for (int i = 0; i < 130 && !driver.recovering(); ++i) r = driver.Step(truckAt({-1, 0, 10}, 0), dt, true);
    ASSERT_TRUE(driver.recovering()) << "2 s standing with the throttle asked for";
    // One more step, so that the request looked at was made with the recovery already under way.
    r = driver.Step(truckAt({-1, 0, 10}, 0), dt, true);
    EXPECT_TRUE(r.brake) << "standing, the brake pedal reverses";
    EXPECT_FALSE(r.accelerate);
    EXPECT_TRUE(r.left) << "the route is to the right: reversing with the wheels left swings the nose right";
    // Starts at 1 because the step above was already a reversing one. The expected 1.6 s are 96
    // steps, and the cap of 1000 ends the loop if the brake is never let go.
    int reversing = 1;
    while (driver.Step(truckAt({-1, 0, 10}, -1), dt, true).brake && reversing < 1000) ++reversing;
    EXPECT_NEAR(reversing / 60.0, 1.6, 0.1);
    EXPECT_EQ(driver.recoveries(), 1);
}

TEST(TruckDriver, PastTheFinishItBrakesToAStandstillAndNeverReverses) {
    TruckDriver driver;
    driver.SetRoute(RoutePath(straight(50)), TruckDriver::CargoStyle());
    // 2 m beyond the end of a 50 m route and still rolling at 6 m/s.
    DriverRequest fast = driver.Step(truckAt({0, 0, 52}, 6), 1.0f / 60, true);
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(fast.brake);
    DriverRequest crawling = driver.Step(truckAt({0, 0, 55}, 0.5f), 1.0f / 60, true);
    EXPECT_FALSE(crawling.brake) << "below 1 km/h the brake would back it up";
    EXPECT_FALSE(crawling.accelerate);
    // Ten seconds of standing with the controls shown, which anywhere before the finish would
    // start a recovery after 2 s.
    for (int i = 0; i < 600; ++i) driver.Step(truckAt({0, 0, 55}, 0), 1.0f / 60, true);
    EXPECT_FALSE(driver.recovering()) << "standing at the finish is not being stuck";
}

TEST(TruckDriver, CargoKeepsTheBrakeToHalfTheStepsWhileSlowing) {
    TruckDriver driver;
    driver.SetRoute(RoutePath(straight(500)), TruckDriver::CargoStyle());
    int held = 0;
    // The speed of 30 stays above the target in all 60 steps, because the view is the same each
    // time, so the driver wants to slow throughout.
    for (int i = 0; i < 60; ++i) held += driver.Step(truckAt({0, 0, 20}, 30), 1.0f / 60, true).brake;
    // Half of 60, give or take the one step that depends on where the on and off pattern begins.
    EXPECT_NEAR(held, 30, 1);
}

// ---- Whole drives through the controls ----

class AutopilotDriveTest : public testsupport::EngineTest {
protected:
    // Builds the vehicle test scene and looks up its truck and route. The pointers are borrowed
    // from the scene, and `path` is a copy of the drive line for measuring, so it does not follow
    // later changes to the route.
    AutopilotDriveTest() {
        engine::Debug::SetEchoToStderr(false);
        scenes::BuildVehicleTest();
        truckObject = engine::GameObject::Find("Truck");
        truck = truckObject->GetComponent<packages::VehicleController>();
        route = engine::FindObjectOfType<scenes::LevelRoute>();
        path = RoutePath(route->drivePath);
    }

    float offRoute() const { return path.Project(truckObject->transform().position()).distance; }
    // Distance over the ground to the last point of the drive line; the height difference is left
    // out.
    float toEnd() const {
        const Vector3 d = truckObject->transform().position() - route->drivePath.back();
        return std::hypot(d.x, d.z);
    }

    engine::GameObject* truckObject = nullptr;
    packages::VehicleController* truck = nullptr;
    scenes::LevelRoute* route = nullptr;
    RoutePath path;
};

// Runs the same drive once for each steering mode listed below.
class AutopilotSteeringModeTest : public AutopilotDriveTest, public ::testing::WithParamInterface<packages::SteeringMode> {};

TEST_P(AutopilotSteeringModeTest, FollowsTheWindingRouteToItsEndInEverySteeringMode) {
    packages::DrivingControls::SetMode(GetParam());
    std::string why;
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    float worst = 0;
    // At most 40 s at 60 steps a second, so a truck that never arrives fails the test instead of
    // hanging it.
    for (int s = 0; s < 40 * 60 && !autopilot::status().finished; ++s) {
        eng.Step();
        // Measured after each step, since a swerve in the middle of the drive would not show at
        // its end.
        worst = std::max(worst, offRoute());
    }
    EXPECT_TRUE(autopilot::status().finished);
    EXPECT_LT(worst, 1.5f) << "metres off the line at worst";
    // Finished means past the end of the line, not standing, so the truck gets six more seconds to
    // brake.
    eng.RunFor(6);
    EXPECT_LT(std::fabs(truck->speed()), 0.5f) << "it stops beyond the finish";
    EXPECT_LT(toEnd(), 10);
    // Reaching the end by getting stuck and backing up would not count as following the route.
    EXPECT_EQ(autopilot::status().recoveries, 0);
}

// The last argument names each run after its steering mode, so a failure says which mode it was.
INSTANTIATE_TEST_SUITE_P(Modes, AutopilotSteeringModeTest,
                         ::testing::Values(packages::SteeringMode::Buttons, packages::SteeringMode::SteeringWheel,
                                           packages::SteeringMode::Tilt),
                         [](const auto& p) { return std::string(packages::SteeringModeName(p.param)); });

TEST_F(AutopilotDriveTest, HoldsNothingWhileTheControlsAreHiddenAndDrivesOnWhenTheyShowAgain) {
    std::string why;
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    eng.RunFor(2);
    engine::GameObject* controls = engine::GameObject::Find("DriveControls");
    controls->SetActive(false);  // a cutscene
    // Four seconds, twice the time after which standing with the throttle asked for counts as
    // stuck.
    for (int s = 0; s < 4 * 60; ++s) {
        eng.Step();
        ASSERT_EQ(truck->input(), packages::VehicleInput{}) << "a hidden button takes no press";
    }
    EXPECT_EQ(autopilot::status().recoveries, 0) << "a hidden control is not being stuck";
    controls->SetActive(true);
    // The autopilot is not engaged again: the same run has to pick up by itself once the controls
    // are back.
    for (int s = 0; s < 40 * 60 && !autopilot::status().finished; ++s) eng.Step();
    EXPECT_TRUE(autopilot::status().finished);
}

TEST_F(AutopilotDriveTest, BacksUpAndTriesAgainWhenAWallBlocksTheRoad) {
    auto& wall = engine::GameObject::Create("Wall");
    // The box is 3 m high and centred at 1.5 m, so it stands on the ground and cannot be driven
    // under.
    wall.transform().SetPosition({0, 1.5f, 30});
    wall.AddComponent<engine::BoxCollider>().SetSize({3, 3, 1});
    std::string why;
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    float slowest = 0;
    // Runs the full 20 s without an early end, because the reversal comes some time after the
    // truck has hit the wall.
    for (int s = 0; s < 20 * 60; ++s) {
        eng.Step();
        // Reversing shows as a negative speed; this stays at 0 if the truck only ever stands or
        // drives forward.
        slowest = std::min(slowest, truck->speed());
    }
    // At least one and not an exact number, since the truck may meet the wall again after backing
    // up.
    EXPECT_GE(autopilot::status().recoveries, 1);
    EXPECT_LT(slowest, -0.5f) << "it reversed";
}

TEST_F(AutopilotDriveTest, DisengagingLetsGoOfEveryButtonAndItRollsToAStop) {
    std::string why;
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    eng.RunFor(3);
    // The truck has to be moving under the autopilot first, or finding no input afterwards would
    // prove nothing.
    ASSERT_GT(truck->speed(), 3);
    autopilot::Disengage();
    // Read before another engine step: the controls must be let go by Disengage itself.
    EXPECT_EQ(truck->controls->Read(), packages::VehicleInput{});
    EXPECT_FALSE(autopilot::drivingEngaged());
    eng.RunFor(1);
    EXPECT_EQ(truck->controls->Read(), packages::VehicleInput{}) << "no step presses anything any more";
}

TEST_F(AutopilotDriveTest, AResetInTheMiddleOfARunLeavesOneDriverOnly) {
    std::string why;
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    eng.RunFor(1);
    engine::ResetProcessState();  // the old hook stays in this engine
    EXPECT_FALSE(autopilot::drivingEngaged());
    // Chosen again here so that the second run does not depend on the mode the reset leaves
    // behind.
    packages::DrivingControls::SetMode(packages::SteeringMode::Buttons);
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    // Two drivers would count the stuck watch twice as fast: standing against a wall, the first
    // reversal comes after 2 s, not 1.
    auto& wall = engine::GameObject::Create("Wall");
    // Placed from the truck's own position and heading, because it has already driven for a
    // second: 4 m in front of it and raised by 1 m.
    wall.transform().SetPosition(truckObject->transform().position() + truckObject->transform().forward() * 4.0f + Vector3{0, 1, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({4, 3, 1});
    // The time lies between the two cases: a single watch needs 2 s and has not run out, a doubled
    // one would have after 1 s.
    eng.RunFor(1.5);
    EXPECT_EQ(autopilot::status().recoveries, 0);
}

TEST_F(AutopilotDriveTest, FollowsANewlyShownRouteAndRefusesWithoutOne) {
    // The route still exists but is hidden, and a hidden route must not be picked up.
    route->gameObject().SetActive(false);
    std::string why;
    EXPECT_FALSE(autopilot::EngageDriving(why));
    EXPECT_EQ(why, "no level route is shown");
    // Another level's route: straight ahead, then swung left.
    auto& other = engine::GameObject::Create("OtherRoute").AddComponent<scenes::LevelRoute>();
    // Gives this route a number of its own, so the status shows which of the two is being
    // followed.
    other.levelIndex = 4;
    other.drivePath = {{0, 0, 0}, {0, 0, 20}, {-30, 0, 60}};
    ASSERT_TRUE(autopilot::EngageDriving(why)) << why;
    EXPECT_EQ(autopilot::status().level, 4);
    eng.RunFor(15);
    // The new route ends at x = -30, so a truck beyond -20 has followed the swing to the left and
    // is well along it.
    EXPECT_LT(truckObject->transform().position().x, -20);
}

// ---- The walk to the truck ----

class AutopilotWalkTest : public testsupport::EngineTest {
protected:
    // Sets up a character on flat ground, a stick, a turned camera, a route with a walk, and a
    // boarding button. The autopilot is not engaged here, so a test can still change the route or
    // hide the controls first.
    AutopilotWalkTest() {
        engine::Debug::SetEchoToStderr(false);
        auto& ground = engine::GameObject::Create("Ground");
        // The box is 1 m thick and centred half a metre down, which puts its top at height 0.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({100, 1, 100});
        packages::CharacterDef def;
        // Starts 5 cm above the ground, so the character does not begin inside it.
        def.position = {0, 0.05f, 0};
        player = &packages::CreateCharacter(def);
        walker = player->GetComponent<packages::ThirdPersonCharacter>();
        controls = &engine::GameObject::Create("WalkControls");
        // The stick is a component of the WalkControls object, so hiding that object hides the
        // stick with it.
        walker->joystick = &controls->AddComponent<packages::VirtualJoystick>();
        // The camera looks along +x: stick forward walks +x, so the walk is only right when the
        // stick is read relative to it.
        auto& camera = engine::GameObject::Create("Camera");
        camera.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        walker->camera = &camera;
        auto& level = engine::GameObject::Create("Level");
        route = &level.AddComponent<scenes::LevelRoute>();
        route->cargo = true;
        route->drivePath = {{0, 0, 0}, {0, 0, 50}};
        // 8 m along +z and then 6 m along +x: a walk of 14 m with a right-angled corner, ending at
        // (6, 0, 8).
        route->walkPath = {{0, 0, 0}, {0, 0, 8}, {6, 0, 8}};
        // Boarding: the button hides the walker, as the level does.
        board = &engine::GameObject::Create(kBoarding).AddComponent<engine::Button>();
        // Counts the presses instead of only noting one, so a button pressed twice is found out.
        board->onClick.AddListener([this] {
            ++boardings;
            player->SetActive(false);
        });
    }

    static constexpr const char* kBoarding = "GetInButton";
    engine::GameObject* player = nullptr;
    packages::ThirdPersonCharacter* walker = nullptr;
    engine::GameObject* controls = nullptr;
    scenes::LevelRoute* route = nullptr;
    engine::Button* board = nullptr;
    int boardings = 0;
};

TEST_F(AutopilotWalkTest, WalksTheLineToItsEndThenBoardsOnceAndLetsGo) {
    std::string why;
    ASSERT_TRUE(autopilot::EngageWalking(why)) << why;
    // A second copy of the walk, used only to measure how far the character strays from it.
    RoutePath line(route->walkPath);
    float worst = 0;
    // Stops at the step in which the button is pressed, so the position read afterwards is the one
    // it boarded from; 20 s is the limit.
    for (int s = 0; s < 20 * 60 && boardings == 0; ++s) {
        eng.Step();
        worst = std::max(worst, line.Project(player->transform().position()).distance);
    }
    // Stops the test if nobody boarded, since the position below is only meant as the place of
    // boarding.
    ASSERT_EQ(boardings, 1);
    const Vector3 at = player->transform().position();
    EXPECT_LT(std::hypot(at.x - 6, at.z - 8), 0.7f);
    EXPECT_LT(worst, 1.0f) << "close enough to the line for its points to be reached";
    // Sixty more frames give the autopilot time to press again if it had not let go.
    eng.RunFrames(60);
    EXPECT_EQ(boardings, 1);
    EXPECT_FALSE(autopilot::walkingEngaged());
}

TEST_F(AutopilotWalkTest, WaitsWhileTheWalkingControlsAreHidden) {
    controls->SetActive(false);  // the objective panel is still open
    std::string why;
    ASSERT_TRUE(autopilot::EngageWalking(why)) << why;
    eng.RunFor(3);
    // The start is 0.05 m from the origin, so less than 0.1 m means it has not walked off.
    EXPECT_LT(player->transform().position().magnitude(), 0.1f);
    controls->SetActive(true);
    // Enough for the 14 m walk at an average of 1.4 m/s or more.
    eng.RunFor(10);
    EXPECT_EQ(boardings, 1);
}

TEST_F(AutopilotWalkTest, RefusesAnAnimalLevelThatHasNoWalk) {
    // The route keeps its cargo mark from the fixture, so it is the empty walk alone that causes
    // the refusal.
    route->walkPath.clear();
    std::string why;
    EXPECT_FALSE(autopilot::EngageWalking(why));
    EXPECT_EQ(why, "the shown level has no walk to the truck");
}

// ---- The commands ----

class AutopilotCommandTest : public testsupport::CommandTest {
protected:
    // Both groups are registered because they share the word "walk": one takes the stick's
    // numbers, the other "walk auto" and "walk off".
    AutopilotCommandTest() {
        engine::Debug::SetEchoToStderr(false);
        RegisterWalkingScriptCommands(table);
        RegisterAutopilotScriptCommands(table);
    }
};

// One script line and what must come of it. A line is either malformed, which run returns as text,
// or well formed and then done or failed, which the result tells. With `malformed` set, `ok` and
// `message` are not looked at.
struct CommandCase {
    std::vector<std::string> words;
    const char* malformed;  // null: well formed
    bool ok;
    const char* message;    // part of the failure, or null
};

class AutopilotLineTest : public AutopilotCommandTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AutopilotLineTest, EachLineIsDoneFailedOrNamedMalformed) {
    const CommandCase& c = GetParam();
    const std::string malformed = run(c.words);
    // A malformed line is judged by its error text alone, and the test ends there.
    if (c.malformed) {
        EXPECT_NE(malformed.find(c.malformed), std::string::npos) << malformed;
        return;
    }
    // A line that is well formed but cannot be carried out still returns no text here; its failure
    // is in the result.
    ASSERT_EQ(malformed, "");
    EXPECT_EQ(result->ok, c.ok) << result->message;
    if (c.message) {
        EXPECT_NE(result->message.find(c.message), std::string::npos) << result->message;
    }
}

// No scene is built for these lines, so "drive auto" and "walk auto" are understood but fail for
// want of a route, while "off" and "status" succeed with nothing engaged. Each case is named by
// its index.
INSTANTIATE_TEST_SUITE_P(
    Lines, AutopilotLineTest,
    ::testing::Values(CommandCase{{"drive", "auto"}, nullptr, false, "no level route is shown"},
                      CommandCase{{"drive", "off"}, nullptr, true, nullptr},
                      CommandCase{{"drive", "status"}, nullptr, true, nullptr},
                      CommandCase{{"drive", "fast"}, "\"fast\" is not auto, off or status", true, nullptr},
                      CommandCase{{"drive"}, "usage: drive", true, nullptr},
                      CommandCase{{"drive", "auto", "now"}, "usage: drive", true, nullptr},
                      CommandCase{{"walk", "auto"}, nullptr, false, "no walk to the truck"},
                      CommandCase{{"walk", "auto", "now"}, "usage: walk auto", true, nullptr},
                      CommandCase{{"walk", "off"}, nullptr, true, nullptr},
                      CommandCase{{"expect-pref-number", "CoinsData"}, "usage: expect-pref-number", true, nullptr},
                      CommandCase{{"expect-pref-number", "CoinsData", "Total", "two"}, "TIMES", true, nullptr},
                      CommandCase{{"expect-pref-number", "CoinsData", "Nowhere"}, nullptr, false, "no text object named \"Nowhere\""}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::to_string(p.index); });

TEST_F(AutopilotCommandTest, WalkWithNumbersIsStillTheStickAndDriveAutoRepliesWhatItFollows) {
    const char* name = nullptr;
    // `name` receives the name of the command that took the line, which shows that "walk auto" did
    // not catch it.
    run({"walk", "0.5", "1"}, &name);
    EXPECT_STREQ(name, "walk");
    // Built only now, because "drive auto" needs a truck and a shown route.
    scenes::BuildVehicleTest();
    ASSERT_EQ(run({"drive", "auto"}), "");
    EXPECT_TRUE(result->ok) << result->message;
    EXPECT_EQ(reply["truck"], "Truck");
    EXPECT_EQ(reply["driving"], true);
    EXPECT_GT(reply["routeLength"].get<double>(), 150);
    ASSERT_EQ(run({"drive", "off"}), "");
    EXPECT_EQ(reply["driving"], false);
}

TEST_F(AutopilotCommandTest, ExpectPrefNumberComparesTheStoreWithTheNumberATextShows) {
    // The object's name is what the command looks the text up by.
    auto& total = engine::GameObject::Create("TotalRewardText").AddComponent<engine::Text>();
    // The number has to be found in front of the currency sign.
    total.text = "466 $";
    engine::GameObject::Create("Blank").AddComponent<engine::Text>().text = "no number here";
    struct Case {
        std::vector<std::string> words;
        int stored;
        bool ok;
    };
    // The optional last word multiplies the number shown before it is compared: 466 * 2 = 932
    // passes, while 932 without it fails. The last row stores 0 against a text without digits, so
    // a missing number must not be taken for 0.
    for (const Case& c : {Case{{"expect-pref-number", "CoinsData", "TotalRewardText"}, 466, true},
                          Case{{"expect-pref-number", "CoinsData", "TotalRewardText"}, 932, false},
                          Case{{"expect-pref-number", "CoinsData", "TotalRewardText", "2"}, 932, true},
                          Case{{"expect-pref-number", "CoinsData", "Blank"}, 0, false}}) {
        // Written again for each row, so no row depends on the one before it.
        engine::Prefs().writeInt("CoinsData", c.stored);
        ASSERT_EQ(run(c.words), "");
        // Marked as an expectation whether it holds or not, so this is checked for the failing
        // rows too.
        EXPECT_TRUE(result->expectation);
        EXPECT_EQ(result->ok, c.ok) << c.stored << " against " << c.words[2];
    }
    // The same digits as the text shows, under the same key, but stored as a string.
    engine::Prefs().writeString("CoinsData", "466");
    ASSERT_EQ(run({"expect-pref-number", "CoinsData", "TotalRewardText"}), "");
    EXPECT_FALSE(result->ok) << "a stored text is not the number";
}

}  // namespace
