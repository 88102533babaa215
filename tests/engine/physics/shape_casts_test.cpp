// Capsule sweeps and rays that skip one object or see only static ones: travel distances, surfaces left behind, the mover's own colliders.
#include <cmath>

#include "engine/physics/shape_casts.h"
#include "physics_test_support.h"

namespace physics_test {
namespace {

// Casts shapes and rays through small scenes whose surfaces sit at known places, so the expected
// distances can be worked out by hand. The capsule sweeps are table driven: one SweepCase feeds
// one run of the parameterized test, and a null hitName means that the cast must return false. The
// later tests build their own scenes and check the casts that pass over one chosen body, or over
// bodies that can move, and last that malformed input gives no hit but does log errors.
struct SweepCase {
    const char* name;
    Vector3 bottom;  // lower cap centre; the capsule is 0.4 m in radius with caps 1 m apart
    Vector3 direction;
    float maxDistance;
    const char* hitName;  // null: no hit
    float distance;       // metres travelled before touching
    Vector3 normal;
};

class CapsuleCastTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(CapsuleCastTest, ACapsuleSweepReportsHowFarItTravelsBeforeTouching) {
    const SweepCase& c = GetParam();
    Ground();
    auto& wall = Crate({5, 1.5f, 0}, {1, 3, 10}, 1, /*kinematic=*/true);  // face towards -x at x = 4.5
    wall.name = "Wall";
    // The zone spans x from -6 to -4, across the path of the capsule that goes 10 m towards -x, so
    // a sweep that counted triggers would report it.
    Zone({-5, 1, 0}, {2, 2, 2});
    RaycastHit hit;
    // The two points are cap centres, so travel is counted from the surface 0.4 m further out.
    // Falling from y = 3, the lowest point starts at 2.6 and meets the ground after 2.6 m. Going
    // sideways, the front starts at x = 0.4 and has 4.1 m to the wall, just beyond the limit of 4
    // in the short case.
    bool found = PhysicsCasts::CapsuleCast(c.bottom, c.bottom + Vector3{0, 1, 0}, 0.4f, c.direction, hit, c.maxDistance);
    ASSERT_EQ(found, c.hitName != nullptr) << c.name;
    // After an expected miss there is no collider to look at, and hitName is null.
    if (!found) return;
    EXPECT_EQ(hit.collider->gameObject().name, c.hitName) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 2e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, CapsuleCastTest,
    ::testing::Values(SweepCase{"down onto the ground", {0, 3, 0}, {0, -1, 0}, 10, "Ground", 2.6f, {0, 1, 0}},
                      SweepCase{"sideways into the wall", {0, 0.6f, 0}, {1, 0, 0}, 10, "Wall", 4.1f, {-1, 0, 0}},
                      SweepCase{"short of the wall", {0, 0.6f, 0}, {1, 0, 0}, 4, nullptr, 0, {}},
                      // Touching the ground and moving along or off it is not a hit.
                      SweepCase{"along the ground it rests on", {0, 0.4f, 0}, {0, 0, 1}, 3, nullptr, 0, {}},
                      SweepCase{"up off the ground it rests on", {0, 0.4f, 0}, {0, 1, 0}, 3, nullptr, 0, {}},
                      SweepCase{"through a trigger", {0, 0.6f, 0}, {-1, 0, 0}, 10, nullptr, 0, {}}),
    [](const ::testing::TestParamInfo<SweepCase>& param) { return "case" + std::to_string(param.index); });

using ShapeCastsTest = PhysicsTest;

TEST_F(ShapeCastsTest, TheMoversOwnCollidersAreSkipped) {
    Ground();
    // The crate fills y from 0.5 to 1.5, so the ray from y = 3 meets it after 1.5 m and the ground
    // after 3 m, both within the limit of 5.
    auto& self = Crate({0, 1, 0}, {1, 1, 1}, 1, /*kinematic=*/true);
    RaycastHit hit;
    // Null skips nothing. This proves that the crate is in the way, so the Ground hit that follows
    // comes from naming self.
    ASSERT_TRUE(PhysicsCasts::RaycastIgnoring(nullptr, {0, 3, 0}, {0, -1, 0}, hit, 5));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    ASSERT_TRUE(PhysicsCasts::RaycastIgnoring(&self, {0, 3, 0}, {0, -1, 0}, hit, 5));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    // The lowest point starts at y = 2.7: the crate would stop it after 1.2 m, the ground after
    // 2.7 m.
    ASSERT_TRUE(PhysicsCasts::CapsuleCast({0, 3, 0}, {0, 4, 0}, 0.3f, {0, -1, 0}, hit, 10, Physics::kDefaultRaycastLayers,
                                          QueryTriggerInteraction::Ignore, &self));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
}

TEST_F(ShapeCastsTest, AStaticRaySeesThroughMovingBodiesToTheSceneryAndTerrainBehindThem) {
    Ground();
    auto& post = GameObject::Create("Post");  // scenery: a collider without a Rigidbody
    post.transform().SetPosition({0, 1, 10});
    post.AddComponent<BoxCollider>().SetSize({1, 2, 1});
    // Seen from the origin at height 1, the near faces are Kinematic at z = 3.5, Loose at 5.5,
    // StaticZone at 7.5 and Post at 9.5, so the distance alone tells which one stopped the ray.
    Crate({0, 1, 4}, {1, 1, 1}, 1, /*kinematic=*/true).name = "Kinematic";
    Crate({0, 1, 6}, {1, 1, 1}, 1).name = "Loose";
    Zone({0, 1, 8}, {1, 1, 1}).name = "StaticZone";
    struct Case {
        const char* what;
        Vector3 origin, direction;
        QueryTriggerInteraction triggers;
        const char* expected;  // null: no hit
        float distance;
    };
    // The last ray starts at z = 5, between the two bodies, and has only Kinematic in front of it.
    const Case cases[] = {
        {"past both bodies to the post", {0, 1, 0}, {0, 0, 1}, QueryTriggerInteraction::Ignore, "Post", 9.5f},
        {"a static trigger when asked for", {0, 1, 0}, {0, 0, 1}, QueryTriggerInteraction::Collide, "StaticZone", 7.5f},
        {"down through a body to the ground", {0, 3, 4}, {0, -1, 0}, QueryTriggerInteraction::Ignore, "Ground", 3},
        {"nothing static along the ray", {0, 1, 5}, {0, 0, -1}, QueryTriggerInteraction::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = PhysicsCasts::RaycastStatic(c.origin, c.direction, hit, 20, Physics::kDefaultRaycastLayers, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        EXPECT_FALSE(hit.rigidbody) << c.what;
    }
    // The same ray unfiltered stops at the first body: the bodies were in the way.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name, "Kinematic");
}

TEST_F(ShapeCastsTest, ANonFiniteOrZeroSweepFindsNothingAndSaysSo) {
    Ground();
    RaycastHit hit;
    LogCapture log;
    // Each call spoils one input: a zero direction, a NaN in one cap centre, an infinite radius, a
    // zero ray direction, an infinite origin.
    EXPECT_FALSE(PhysicsCasts::CapsuleCast({0, 3, 0}, {0, 4, 0}, 0.3f, {0, 0, 0}, hit, 10));
    EXPECT_FALSE(PhysicsCasts::CapsuleCast({0, std::nanf(""), 0}, {0, 4, 0}, 0.3f, {0, -1, 0}, hit, 10));
    EXPECT_FALSE(PhysicsCasts::CapsuleCast({0, 3, 0}, {0, 4, 0}, INFINITY, {0, -1, 0}, hit, 10));
    EXPECT_FALSE(PhysicsCasts::RaycastIgnoring(nullptr, {0, 3, 0}, {0, 0, 0}, hit, 10));
    EXPECT_FALSE(PhysicsCasts::RaycastStatic({0, INFINITY, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 5);
}

}  // namespace
}  // namespace physics_test
