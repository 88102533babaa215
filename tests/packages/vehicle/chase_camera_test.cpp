// The chase camera: per-truck rows applied, smooth following, a cleared target, and the ground never passed.
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "packages/vehicle/chase_camera.h"
#include "vehicle_test_support.h"

namespace vehicle_test {
namespace {

// Places a chase camera behind a truck and checks its spot, its smoothing and what it does about
// obstacles. The fixture builds the camera object, and the tests share it through one pointer. A
// typical test lays the ground, creates the truck and lets it settle, then applies a row, sets the
// target and steps the engine, because the camera moves during a step or on Snap. The expected
// spots are worked out from the truck's own pose or from the faces of the walls.
class ChaseCameraTest : public VehicleTest {
protected:
    ChaseCameraTest() {
        auto& object = GameObject::Create("ChaseCamera");
        object.tag = "MainCamera";
        object.AddComponent<Camera>();
        camera = &object.AddComponent<ChaseCamera>();
    }
    Transform& view() { return camera->transform(); }
    ChaseCamera* camera;
};

// Distance and height are in metres from the truck's position, and pitch is in degrees, positive
// when looking down.
struct Row {
    float distance, height, pitch;
};

class ChaseCameraRowTest : public ChaseCameraTest, public ::testing::WithParamInterface<Row> {};

// The game's eight trucks' rows.
TEST_P(ChaseCameraRowTest, ARowPlacesTheCameraBehindAndAboveTheTruckLookingDownByItsPitch) {
    const Row& row = GetParam();
    Ground(Flat());
    auto& truck = Truck(5, -3, 30);
    Settle();
    camera->Apply(row.distance, row.height, row.pitch);
    camera->SetTarget(&truck.gameObject());
    // One step has to be enough: with a new target the camera goes straight to its place instead
    // of easing in from where it stood.
    eng.Step();
    const Transform& t = truck.transform();
    // This is the truck's forward flattened to the ground, so it is subtracted below to get behind
    // the truck. Flattening keeps a slight tilt of the settled body out of the expected spot.
    Vector3 back = Vector3{t.forward().x, 0, t.forward().z}.normalized();
    Vector3 expected = t.position() - back * row.distance + Vector3{0, row.height, 0};
    EXPECT_LT(Vector3::Distance(view().position(), expected), 0.05f);
    Vector3 look = view().forward();
    // For a unit vector the downward part is the sine of the pitch: looking down by 9 degrees
    // gives y = -0.156, and asin(0.156) is 9 again.
    EXPECT_NEAR(std::asin(-look.y) * Mathf::Rad2Deg, row.pitch, 0.1f);
    EXPECT_NEAR(std::atan2(look.x, look.z) * Mathf::Rad2Deg, 30, 0.5f) << "turned with the truck";
}

// Cases are named by index because test names may not contain dots or spaces.
INSTANTIATE_TEST_SUITE_P(Rows, ChaseCameraRowTest,
                         ::testing::Values(Row{9.5f, 2.0f, 9}, Row{13.5f, 2.5f, 9}, Row{13.5f, 2.6f, 9}, Row{15, 3.5f, 12},
                                           Row{15, 3.5f, 10}, Row{9.5f, 2.5f, 8.8f}, Row{14, 2.72f, 8.8f}, Row{13, 2.5f, 9}),
                         [](const ::testing::TestParamInfo<Row>& p) { return std::to_string(p.index); });

TEST_F(ChaseCameraTest, TheCameraFollowsADrivingTruckSmoothlyAndKeepsItsDistance) {
    Ground(Flat());
    auto& truck = Truck();
    Settle();
    camera->Apply(9.5f, 2.0f, 9);
    camera->SetTarget(&truck.gameObject());
    // The camera takes its first place before the measuring starts, otherwise that move would
    // count as the largest jump.
    eng.Step();
    VehicleInput in;
    in.throttle = 1;
    truck.SetInput(in);
    float largestJump = 0;
    Vector3 last = view().position();
    for (int i = 0; i < 5 * 60; ++i) {
        eng.Step();
        largestJump = std::max(largestJump, Vector3::Distance(view().position(), last));
        last = view().position();
    }
    const Vector3 gap = truck.transform().position() - view().position();
    EXPECT_GT(truck.transform().position().z, 20.0f);
    // The height is left out, so this compares with the row's distance of 9.5 alone.
    const float behind = Vector3{gap.x, 0, gap.z}.magnitude();
    EXPECT_GT(behind, 9.0f) << "lags a little behind at speed";
    EXPECT_LT(behind, 14.0f);
    // No frame jumps further than the truck moves in one (at most top speed / 60).
    EXPECT_LT(largestJump, truck.spec().topSpeed() / 60 * 1.5f);
}

TEST_F(ChaseCameraTest, ACameraWithoutATargetHoldsStill) {
    Ground(Flat());
    auto& truck = Truck();
    camera->SetTarget(&truck.gameObject());
    Settle();
    camera->ClearTarget();
    EXPECT_EQ(camera->target(), nullptr);
    const Vector3 held = view().position();
    const Quaternion heldRotation = view().rotation();
    VehicleInput in;
    in.throttle = 1;
    truck.SetInput(in);
    Seconds(3);
    EXPECT_EQ(view().position(), held);
    EXPECT_EQ(view().rotation(), heldRotation);

    camera->SetTarget(&truck.gameObject());
    // No frame runs between setting the target and destroying it, so the camera has had no chance
    // to move to the truck, which has driven off by now.
    Destroy(truck.gameObject());
    Seconds(1);
    EXPECT_EQ(view().position(), held) << "a destroyed target counts as cleared";
}

TEST_F(ChaseCameraTest, TheCameraNeverGoesIntoTheGroundOrThroughAWallBehindTheTruck) {
    // A hill rising steeply behind the truck, and a wall a little behind it.
    Ground([](float, float z) { return z < -6 ? (-6 - z) * 1.5f : 0.0f; });
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 2, 40});
    wall.AddComponent<BoxCollider>().SetSize({20, 4, 1});
    auto& truck = Truck();
    Settle();
    // At 15 m back the hill is (15 - 6) * 1.5 = 13.5 m high, so the plain spot, 1 m above the
    // truck, would lie deep inside it.
    camera->Apply(15, 1.0f, 5);
    camera->SetTarget(&truck.gameObject());
    eng.Step();
    Vector3 p = view().position();
    EXPECT_GT(p.y, shape_(p.x, p.z) + 0.3f) << "above the hillside";
    EXPECT_GT(p.z, -15.0f) << "in front of the hill, nearer than its 15 m";

    // Turned round, the wall stands between the truck and the spot.
    truck.transform().SetPositionAndRotation({0, truck.transform().position().y, 45}, Quaternion::Euler(0, 0, 0));
    Settle();
    // The truck has just been moved a long way, and Snap puts the camera in place without
    // smoothing. The wall's near face is at 40 + 0.5 = 40.5, while the row asks for z = 30.
    camera->Snap();
    p = view().position();
    EXPECT_GT(p.z, 40.5f) << "stays on the truck's side of the wall";
}

TEST_F(ChaseCameraTest, ABodyBetweenTheTruckAndAWallNeitherPushesTheCameraNorHidesTheWall) {
    Ground(Flat());
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 2, -15});
    wall.AddComponent<BoxCollider>().SetSize({20, 4, 1});
    auto& truck = Truck();
    // A tall crate (as a load would stand) in the line from the truck back to the wall.
    auto& crate = GameObject::Create("Crate");
    crate.transform().SetPosition({0, 2, -9});
    crate.AddComponent<BoxCollider>().SetSize({2, 4, 0.5f});
    // The Rigidbody is what sets the crate apart from the wall, which has just a collider.
    // Kinematic, it also stays where it was put.
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    Settle();
    // A distance of 25 asks for a spot beyond both obstacles. The crate's far face is at -9.25 and
    // the wall's near face at -14.5, so the camera has to end between them.
    camera->Apply(25, 1.0f, 5);
    camera->SetTarget(&truck.gameObject());
    eng.Step();
    const float z = view().position().z;
    EXPECT_GT(z, -14.5f) << "on the truck's side of the wall";
    EXPECT_LT(z, -9.25f) << "behind the crate: a body does not push the camera";
}

}  // namespace
}  // namespace vehicle_test
