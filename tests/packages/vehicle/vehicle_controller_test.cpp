// The truck on its raycast wheels: driving, braking, reversing, steering, slopes, bumps, the engine, the horn and bad input.
#include <cmath>

#include "engine/physics/collider.h"
#include "vehicle_test_support.h"

namespace vehicle_test {
namespace {

using TruckTest = VehicleTest;

// Drives a simulated truck through its input and checks motion, wheel contact, visible wheels and
// the handling of bad values. Most tests lay the ground, create a truck, let it settle on its
// springs, set an input and step the world for some seconds before measuring. An input stays in
// force until another replaces it, so several tests change one condition and let the old input go
// on working. Speed is signed, negative in reverse, and an untouched truck faces +z with +x to its
// right.
VehicleInput Throttle(float t, float steer = 0) {
    VehicleInput in;
    in.throttle = t;
    in.steer = steer;
    return in;
}

VehicleInput Brake(float b = 1) {
    VehicleInput in;
    in.brake = b;
    return in;
}

// Degrees from +z towards +x, within -180 to 180: a forward of (1, 0, 0) gives 90, and a left turn
// gives negative values.
float HeadingOf(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

TEST_F(TruckTest, ATruckAcceleratesForwardAndNeverPassesItsTopSpeed) {
    Ground(Flat());
    // A slower truck, to reach its top speed on the test ground.
    TruckSpec slow = FarmTruck();
    slow.topSpeedKmh = 40;
    // It starts far back to have room: nine seconds at 40 km/h, or 11.1 m/s, cover at most about
    // 100 m.
    auto& truck = Truck(0, -90, 0, true, &slow);
    Settle();
    const Vector3 start = truck.transform().position();
    truck.SetInput(Throttle(1));
    Seconds(3);
    EXPECT_GT(truck.speed(), 6.0f) << "three seconds at full throttle";
    const Vector3 moved = truck.transform().position() - start;
    EXPECT_GT(moved.z, 8.0f);
    EXPECT_LT(std::fabs(moved.x), 0.5f) << "straight ahead";
    Seconds(6);
    // The 1 km/h above the limit allows for small overshoot of the simulation.
    EXPECT_LE(truck.speedKmh(), truck.spec().topSpeedKmh + 1.0f);
    EXPECT_GT(truck.speedKmh(), truck.spec().topSpeedKmh - 5.0f) << "reaches it on the flat";
}

TEST_F(TruckTest, BrakingStopsTheTruckWithinItsBrakingDistanceThenHoldingTheBrakeReverses) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(1));
    // An ASSERT, because the braking distance below means nothing if the truck never reached 15
    // m/s.
    ASSERT_TRUE(Until([&] { return truck.speed() >= 15.0f; }, 20));
    const float from = truck.transform().position().z;
    truck.SetInput(Brake());
    ASSERT_TRUE(Until([&] { return truck.speed() <= 0.3f; }, 10)) << "the brake stops it";
    // 24 kN on 3 t: about 8 m/s², 14 m from 15 m/s; tyres and the load shift allow some more.
    EXPECT_LT(truck.transform().position().z - from, 25.0f);
    // The brake input is still the one set above. Nothing new is sent, so the change from braking
    // to reversing comes from the truck itself.
    Seconds(4);
    EXPECT_LT(truck.speed(), -2.0f) << "held at a stop, the brake button reverses";
    // Reverse speed is negative, so the limit is a lower bound here.
    EXPECT_GE(truck.speedKmh(), -truck.spec().reverseSpeedKmh - 1.0f);
}

struct SteerCase {
    const char* name;
    float steer;
    int turn;  // +1 right (heading grows), -1 left, 0 straight
};

class TruckSteerTest : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(TruckSteerTest, SteeringTurnsTheTruckTheWayAsked) {
    const SteerCase& c = GetParam();
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(0.6f, c.steer));
    Seconds(4);
    const float heading = HeadingOf(truck.transform());
    const float x = truck.transform().position().x;
    if (c.turn == 0) {
        EXPECT_NEAR(heading, 0, 2) << c.name;
        EXPECT_NEAR(x, 0, 0.5f) << c.name;
    } else {
        // Multiplying by the turn lets one check serve both sides: a heading of -50 on a left turn
        // becomes 50.
        EXPECT_GT(heading * float(c.turn), 30.0f) << c.name;
        EXPECT_GT(x * float(c.turn), 2.0f) << c.name;
    }
    // The tolerance is wide on purpose: at full steer just 30 percent of steerAngle is required,
    // so the wheels may turn less than was asked.
    EXPECT_NEAR(truck.steeringAngle(), c.steer * truck.spec().steerAngle, truck.spec().steerAngle * 0.7f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Steering, TruckSteerTest,
                         ::testing::Values(SteerCase{"right", 1, 1}, SteerCase{"left", -1, -1}, SteerCase{"half right", 0.5f, 1},
                                           SteerCase{"straight", 0, 0}),
                         [](const ::testing::TestParamInfo<SteerCase>& p) { return std::to_string(p.index); });

TEST_F(TruckTest, ATruckClimbsAModerateSlopeAndTheBrakeHoldsItThere) {
    Ground(Slope(10, 10));
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(1));
    ASSERT_TRUE(Until([&] { return truck.transform().position().z > 40; }, 20)) << "climbs to 30 m up the slope";
    // The slope starts at z = 10, so at z = 40 its surface is 30 * tan 10 = 5.3 m up.
    EXPECT_GT(truck.transform().position().y, 5.0f);
    truck.SetInput(Brake());
    ASSERT_TRUE(Until([&] { return std::fabs(truck.speed()) < 0.2f; }, 10));
    // Stopped, the brake button would reverse down the hill: the handbrake holds it.
    VehicleInput hold;
    hold.handbrake = true;
    truck.SetInput(hold);
    Seconds(1);
    // The place is noted after a second on the handbrake, so that the last rolling and rocking is
    // not counted as slipping.
    const Vector3 held = truck.transform().position();
    Seconds(5);
    EXPECT_LT(Vector3::Distance(truck.transform().position(), held), 0.2f);
    EXPECT_EQ(truck.vehicle()->groundedWheels(), 4);
}

TEST_F(TruckTest, WithTheEngineOffTheTruckDoesNotDriveAndItsParkingBrakeHoldsItOnASlope) {
    Ground(Slope(10, -20));
    auto& truck = Truck(0, 0, 0, /*engineOn=*/false);
    Settle();
    const Vector3 parked = truck.transform().position();
    // Full throttle is given with the engine off, so the check covers both a drive force that gets
    // through and a roll down the slope.
    truck.SetInput(Throttle(1));
    Seconds(4);
    EXPECT_LT(Vector3::Distance(truck.transform().position(), parked), 0.3f);
    // The throttle set earlier is still in force, so starting the engine is enough to make the
    // truck move.
    truck.StartEngine();
    Seconds(3);
    EXPECT_GT(truck.transform().position().z - parked.z, 3.0f) << "started, it drives up the slope";
}

TEST_F(TruckTest, OnABumpyHeightfieldTheWheelsKeepTheGroundAndAreSampledNotRayTested) {
    Ground(Bumps(0.15f));
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(0.7f));
    int steps = 0, allDown = 0;
    float lowestBody = 1e9f;
    // Stepping frame by frame lets contact and clearance be looked at after every step; a look at
    // the end alone would miss a short hop.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        eng.Step();
        ++steps;
        // The comparison adds 1 or 0, so this counts the steps with four wheels on the ground.
        allDown += truck.vehicle()->groundedWheels() == 4;
        const Vector3 p = truck.transform().position();
        // Clearance is measured from the ground right below the body, since the height above zero
        // would mix in the bumps.
        lowestBody = std::min(lowestBody, p.y - shape_(p.x, p.z));
    }
    EXPECT_GT(truck.transform().position().z, 20.0f) << "it got across";
    EXPECT_GT(float(allDown) / float(steps), 0.95f) << "all four wheels down in most steps";
    EXPECT_GT(lowestBody, 0.2f) << "the body rides on its springs above the bumps";
    const auto& stats = truck.vehicle()->stats();
    EXPECT_EQ(stats.generalRayTests, 0) << "no wheel ray walks the terrain's triangles";
    // Four wheels need at least one sample each per update, so a smaller count would mean a wheel
    // had been skipped.
    EXPECT_GE(stats.heightfieldSamples, 4 * stats.updates);
}

// The sampled terrain and Bullet's general ray meet the same flat ground at the same height.
struct GroundCase {
    const char* name;
    bool heightfield;
};

class TruckGroundTest : public VehicleTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(TruckGroundTest, ATruckRestsOnItsSpringsAtTheSameHeightOnEitherKindOfGround) {
    const GroundCase& c = GetParam();
    if (c.heightfield) {
        Ground(Flat());
    } else {
        auto& slab = GameObject::Create("Slab");
        // The slab is 1 high and centred at -0.5, which puts its top at y = 0, level with the flat
        // heightfield.
        slab.transform().SetPosition({0, -0.5f, 0});
        slab.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    }
    auto& truck = Truck();
    Seconds(4);
    const TruckSpec& spec = truck.spec();
    // Four springs carry the weight: each sags by m g / (4 k).
    const float sag = spec.mass * 9.81f / (4 * spec.suspension.stiffness);
    // A wheel touches when its centre is one radius above the ground, and the sag lowers the body
    // from there. With a wheel position y of 0, a radius of 0.45, 2000 kg and springs of 50000,
    // the sag is 0.098 and the body rests at 0.352.
    const float expected = -spec.wheels[0].position.y + spec.wheels[0].radius - sag;
    EXPECT_NEAR(truck.transform().position().y, expected, 0.03f) << c.name;
    EXPECT_EQ(truck.vehicle()->groundedWheels(), 4) << c.name;
    const auto& stats = truck.vehicle()->stats();
    if (c.heightfield) {
        // The height alone cannot tell which way the ground was found, so the counters check that
        // each kind of ground uses its own path.
        EXPECT_EQ(stats.generalRayTests, 0);
        EXPECT_GT(stats.heightfieldSamples, 0);
    } else {
        EXPECT_GT(stats.generalRayTests, 0);
        EXPECT_EQ(stats.heightfieldSamples, 0);
    }
}

// The first three letters, "hei" and "box", are used as names because the space in "box collider"
// is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Grounds, TruckGroundTest,
                         ::testing::Values(GroundCase{"heightfield", true}, GroundCase{"box collider", false}),
                         [](const ::testing::TestParamInfo<GroundCase>& p) { return std::string(p.param.name).substr(0, 3); });

TEST_F(TruckTest, ATruckPressedIntoTheTerrainIsPushedOutOnItsWheels) {
    Ground(Flat());
    auto& truck = Truck();
    // Dropped with its wheels' tops under the surface.
    truck.transform().SetPosition({0, -0.1f, 0});
    Seconds(3);
    EXPECT_GT(truck.transform().position().y, 0.3f);
    EXPECT_EQ(truck.vehicle()->groundedWheels(), 4);
}

TEST_F(TruckTest, TheWheelObjectsShowSuspensionSteeringAndSpin) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    const TruckSpec& spec = truck.spec();
    GameObject* front = truck.wheelObject(0);
    GameObject* rear = truck.wheelObject(2);
    // This stops the test before a missing wheel object is dereferenced below.
    ASSERT_TRUE(front && rear);
    EXPECT_EQ(front->name, "Wheel0");
    EXPECT_EQ(&front->transform().parent()->gameObject(), &truck.gameObject());
    // Loaded, the wheel sits higher in the body than its unloaded position.
    EXPECT_GT(rear->transform().localPosition().y, spec.wheels[2].position.y + 0.05f);

    truck.SetInput(Throttle(0.5f, 1));
    Seconds(1);
    // The front wheel's axle (spin leaves it where it is) turned right by the steering angle.
    Vector3 axle = front->transform().localRotation() * Vector3::right();
    // Spin turns about the axle and steering about the vertical, so neither may tip the axle out
    // of the level.
    EXPECT_NEAR(axle.y, 0, 1e-4f);
    // Turning right by an angle a takes the local x axis to (cos a, 0, -sin a), hence the minus
    // sign on z.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * Mathf::Rad2Deg, truck.steeringAngle(), 0.5f);
    // Without this, a wheel that never steered would pass the comparison above with zero on both
    // sides.
    EXPECT_GT(truck.steeringAngle(), 10.0f);
    // Rolling forward turns the top of the rear wheel forward: its local up tips towards +z.
    const float spin = truck.vehicle()->wheel(2).spinDegrees;
    EXPECT_GT(spin, 0);
    // The rear wheel does not steer, so its local rotation holds nothing but the spin.
    Vector3 up = rear->transform().localRotation() * Vector3::up();
    // The spin keeps growing past a full turn while atan2 stays within half a turn either way, so
    // the spin is wrapped first: 450 degrees becomes 90.
    EXPECT_NEAR(std::atan2(up.z, up.y), std::remainder(spin * Mathf::Deg2Rad, 2 * Mathf::PI), 0.01f);
}

TEST_F(TruckTest, ANonFiniteInputIsRefusedWithOneLineAndTheTruckDrivesOn) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(1));
    Seconds(1);
    LogCapture log;
    // The throttle in this input is valid. It must be refused as a whole, not applied in part.
    VehicleInput bad = Throttle(1, std::nanf(""));
    EXPECT_FALSE(truck.SetInput(bad));
    bad = Throttle(INFINITY);
    EXPECT_FALSE(truck.SetInput(bad));
    // An ASSERT, because the next checks index both lines.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].text.find("steer"), std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("throttle"), std::string::npos);
    Seconds(1);
    // The last good input has to stay in force, so the truck goes on at full throttle.
    EXPECT_EQ(truck.input(), Throttle(1));
    EXPECT_TRUE(std::isfinite(truck.transform().position().x));
    EXPECT_GT(truck.speed(), 3.0f);
}

TEST_F(TruckTest, HoldingTheHornSoundsItOncePerPress) {
    Ground(Flat());
    auto& truck = Truck();
    int horns = 0;
    engine::Connection horn = truck.onHorn.Connect([&] { ++horns; });
    VehicleInput in;
    in.horn = true;
    truck.SetInput(in);
    // The input keeps the horn down for many steps, but it sounds when the flag goes from off to
    // on.
    Seconds(1);
    EXPECT_EQ(horns, 1);
    // An input without the horn has to reach the truck between two presses, or the second would
    // count as the first still being held.
    truck.SetInput({});
    Seconds(0.1);
    truck.SetInput(in);
    Seconds(0.1);
    EXPECT_EQ(horns, 2);
    // The horn input is still held here, and a direct call sounds it all the same.
    truck.SoundHorn();
    EXPECT_EQ(horns, 3);
}

TEST_F(TruckTest, DragOnTheTrucksBodySlowsItDown) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    truck.SetInput(Throttle(1));
    ASSERT_TRUE(Until([&] { return truck.speed() >= 12.0f; }, 20));
    // The throttle is let go first, so that the engine does not work against the drag.
    truck.SetInput({});
    truck.body()->SetDrag(5);
    // Losing speed at a rate of 5 per second leaves about 12 * e^-5 = 0.08 m/s, well under the
    // limit of 1.
    Seconds(1);
    EXPECT_LT(truck.speed(), 1.0f) << "drag 5 takes most of the speed in a second";
}

TEST_F(TruckTest, AKinematicTruckStaysPutAndDrivesAgainWhenReleased) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    truck.body()->SetKinematic(true);
    const Vector3 at = truck.transform().position();
    truck.SetInput(Throttle(1));
    Seconds(2);
    // Exact equality: a kinematic body must not creep at all, even with the throttle fully open.
    EXPECT_EQ(truck.transform().position(), at);
    // The throttle given while it was kinematic still stands, so no new input is needed to drive
    // off.
    truck.body()->SetKinematic(false);
    Seconds(2);
    EXPECT_GT(truck.transform().position().z - at.z, 2.0f);
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

// The wheels hold on to a Bullet body that the object's life can take away at any moment.
struct LifeCase {
    const char* name;
    std::function<void(VehicleController&)> act;
    bool drivesAfter;  // shown again (or kept), the truck drives on
};

class TruckLifeTest : public VehicleTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(TruckLifeTest, TheWheelsSurviveTheirBodyGoingAndComingBack) {
    const LifeCase& c = GetParam();
    Ground(Flat());
    auto& truck = Truck();
    auto& other = Truck(8, 0);  // a second truck keeps the world stepping with vehicles in it
    Settle();
    VehicleInput in;
    in.throttle = 1;
    truck.SetInput(in);
    other.SetInput(in);
    Seconds(1);
    // Taken before the action, so the test can ask whether the controller still exists; the plain
    // reference cannot tell.
    Ref<VehicleController> kept = &truck;
    c.act(truck);
    Seconds(2);
    // The second truck must have driven on in every case, so losing one body does not stop the
    // others in the world.
    ASSERT_GT(other.transform().position().z, 5.0f) << c.name;
    // In these cases the truck or its body is gone, so nothing below may touch it.
    if (!c.drivesAfter) return;
    ASSERT_TRUE(kept) << c.name;
    // Measured after the return, so the distance below is driven with the restored wheels and not
    // left over from before.
    const float z = truck.transform().position().z;
    Seconds(2);
    EXPECT_GT(truck.transform().position().z - z, 5.0f) << c.name;
    EXPECT_EQ(truck.vehicle()->groundedWheels(), 4) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Life, TruckLifeTest,
    ::testing::Values(LifeCase{"destroyed while driving", [](VehicleController& vc) { Destroy(vc.gameObject()); }, false},
                      LifeCase{"its body destroyed", [](VehicleController& vc) { Destroy(vc.body()); }, false},
                      LifeCase{"hidden and shown again",
                               [](VehicleController& vc) {
                                   vc.gameObject().SetActive(false);
                                   // Frames run while the truck is hidden, so the world really
                                   // steps without its body before it comes back.
                                   Engine::Current().RunFrames(3);
                                   vc.gameObject().SetActive(true);
                               },
                               true},
                      LifeCase{"the vehicle disabled and enabled",
                               [](VehicleController& vc) {
                                   vc.vehicle()->SetEnabled(false);
                                   // Here the object and its body stay, and the wheels alone are
                                   // away for a few frames.
                                   Engine::Current().RunFrames(3);
                                   vc.vehicle()->SetEnabled(true);
                               },
                               true}),
    [](const ::testing::TestParamInfo<LifeCase>& p) { return std::to_string(p.index); });

TEST_F(TruckTest, WheelValuesOutOfRangeOrNonFiniteAreRefusedWithOneLine) {
    auto& object = GameObject::Create("Cart");
    auto& vehicle = object.AddComponent<RaycastVehicle>();
    LogCapture log;
    WheelSettings bad;
    bad.radius = 0;
    EXPECT_EQ(vehicle.AddWheel(bad), -1);
    // Resetting to the defaults leaves exactly one wrong value per attempt. The defaults are
    // valid, as the accepted wheel below shows.
    bad = {};
    bad.connectionPoint.y = std::nanf("");
    EXPECT_EQ(vehicle.AddWheel(bad), -1);
    bad = {};
    bad.rollInfluence = 2;
    EXPECT_EQ(vehicle.AddWheel(bad), -1);
    // The refused wheels took up no index, so the first good one is number 0.
    EXPECT_EQ(vehicle.AddWheel(WheelSettings{}), 0);
    vehicle.SetEngineForce(0, INFINITY);
    vehicle.SetSteering(0, std::nanf(""));
    // Just wheel 0 exists, so index 3 is refused although the force itself is fine.
    vehicle.SetBrake(3, 100);
    // Three refused wheels and three refused settings, with one line for each.
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(vehicle.engineForce(0), 0);
    EXPECT_EQ(vehicle.steering(0), 0);
    EXPECT_EQ(vehicle.wheelCount(), 1);
}

}  // namespace
}  // namespace vehicle_test
