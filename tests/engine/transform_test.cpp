// Transforms through the hierarchy: rotated and scaled parents, world values set and read,
// reparenting, and cached world values that follow every change above them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b) {
    float angle = Quaternion::Angle(a, b);
    if (angle <= 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

struct TransformTest : testsupport::EngineTest {
    // A truck at (10, 0, 0) turned to face +x and built at twice the size, with a wheel mount
    // one unit to its right and a wheel under the mount.
    GameObject& truck = GameObject::Create("Truck");
    GameObject& mount = GameObject::Create("Mount", &truck.transform());
    GameObject& wheel = GameObject::Create("Wheel", &mount.transform());

    void SetUp() override {
        truck.transform().SetLocalPosition({10, 0, 0});
        truck.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
        truck.transform().SetLocalScale({2, 2, 2});
        mount.transform().SetLocalPosition({1, 0, 0});
        wheel.transform().SetLocalPosition({0, -1, 0});
    }
};

}  // namespace

TEST_F(TransformTest, ChildrenComposeTheTranslationRotationAndScaleOfEveryParent) {
    // The truck's right is world -z; two units of it (scale 2) from (10, 0, 0).
    EXPECT_TRUE(Near(mount.transform().position(), {10, 0, -2}));
    EXPECT_TRUE(Near(wheel.transform().position(), {10, -2, -2}));
    EXPECT_TRUE(SameRotation(wheel.transform().rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(wheel.transform().lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(wheel.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(wheel.transform().right(), {0, 0, -1}));
    EXPECT_TRUE(Near(wheel.transform().localToWorldMatrix().GetPosition(), {10, -2, -2}));
}

TEST_F(TransformTest, ChildRotationsTurnAboutTheirOwnPivotAfterTheParents) {
    mount.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // rolls the mount
    // The wheel hangs along the mount's -y, which the roll turned to the truck's +x (world -z).
    EXPECT_TRUE(Near(wheel.transform().position(), {10, 0, -4}));
    EXPECT_TRUE(SameRotation(wheel.transform().rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90)));
}

TEST_F(TransformTest, ANonUniformParentScaleStretchesItsChildrenAlongItsOwnAxes) {
    truck.transform().SetLocalScale({3, 1, 1});
    mount.transform().SetLocalScale({1, 2, 1});
    EXPECT_TRUE(Near(mount.transform().position(), {10, 0, -3}));
    EXPECT_TRUE(Near(wheel.transform().position(), {10, -2, -3}));
    EXPECT_TRUE(Near(wheel.transform().lossyScale(), {3, 2, 1}));
}

TEST_F(TransformTest, WorldValuesFollowEveryChangeAboveThemAfterBeingRead) {
    EXPECT_TRUE(Near(wheel.transform().position(), {10, -2, -2}));  // caches the whole chain
    truck.transform().SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Near(wheel.transform().position(), {0, 3, -2}));
    // A second change before anything is read again: the wheel was already stale.
    mount.transform().SetLocalPosition({2, 0, 0});
    truck.transform().SetLocalRotation(Quaternion::identity());
    EXPECT_TRUE(Near(mount.transform().position(), {4, 5, 0}));
    EXPECT_TRUE(Near(wheel.transform().position(), {4, 3, 0}));
    // Read the middle only, then change the top: the bottom still follows.
    EXPECT_TRUE(Near(mount.transform().position(), {4, 5, 0}));
    truck.transform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(Near(wheel.transform().position(), {2, 4, 0}));
}

TEST_F(TransformTest, SettingWorldValuesComputesTheLocalOnesFromTheParent) {
    wheel.transform().SetPosition({12, 0, 0});
    EXPECT_TRUE(Near(wheel.transform().position(), {12, 0, 0}));
    // (12,0,0) is one unit ahead of the truck in its own frame (scale 2), less the mount's offset.
    EXPECT_TRUE(Near(wheel.transform().localPosition(), {-1, 0, 1}));

    wheel.transform().SetRotation(Quaternion::identity());
    EXPECT_TRUE(SameRotation(wheel.transform().rotation(), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(wheel.transform().localRotation(), Quaternion::Euler(0, -90, 0)));

    wheel.transform().SetLossyScale({1, 4, 2});
    EXPECT_TRUE(Near(wheel.transform().lossyScale(), {1, 4, 2}));
    EXPECT_TRUE(Near(wheel.transform().localScale(), {0.5f, 2, 1}));

    wheel.transform().SetPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Near(wheel.transform().position(), {0, 1, 0}));
    EXPECT_TRUE(SameRotation(wheel.transform().rotation(), Quaternion::Euler(0, 45, 0)));

    wheel.transform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(Near(wheel.transform().eulerAngles(), {0, 180, 0}, 0.01f));
    EXPECT_TRUE(Near(wheel.transform().localEulerAngles(), {0, 90, 0}, 0.01f));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessToldToKeepTheLocalOne) {
    auto& trailer = GameObject::Create("Trailer");
    trailer.transform().SetLocalPosition({0, 0, 5});
    trailer.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));

    Vector3 before = wheel.transform().position();
    Quaternion turned = wheel.transform().rotation();
    wheel.transform().SetParent(&trailer.transform());
    EXPECT_TRUE(Near(wheel.transform().position(), before));
    EXPECT_TRUE(SameRotation(wheel.transform().rotation(), turned));
    EXPECT_TRUE(Near(wheel.transform().lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(wheel.transform().localPosition(), {-10, -2, 7}));

    mount.transform().SetParent(&trailer.transform(), false);
    EXPECT_TRUE(Near(mount.transform().localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(mount.transform().position(), {-1, 0, 5}));

    wheel.transform().SetParent(nullptr);
    EXPECT_EQ(wheel.transform().parent(), nullptr);
    EXPECT_TRUE(Near(wheel.transform().position(), before));
    EXPECT_TRUE(Near(wheel.transform().localPosition(), before));
}

TEST_F(TransformTest, ChildrenOfAReparentedObjectMoveWithIt) {
    EXPECT_TRUE(Near(wheel.transform().position(), {10, -2, -2}));
    mount.transform().SetParent(nullptr, false);
    EXPECT_TRUE(Near(wheel.transform().position(), {1, -1, 0}));
}

TEST_F(TransformTest, AnObjectCannotBecomeAChildOfItsOwnDescendant) {
    EXPECT_THROW(truck.transform().SetParent(&wheel.transform()), std::invalid_argument);
    EXPECT_EQ(wheel.transform().parent(), &mount.transform());
    EXPECT_TRUE(Near(wheel.transform().position(), {10, -2, -2}));
}

TEST_F(TransformTest, PointsAndDirectionsConvertBetweenLocalAndWorldSpace) {
    EXPECT_TRUE(Near(mount.transform().TransformPoint({0, 0, 1}), {12, 0, -2}));
    EXPECT_TRUE(Near(mount.transform().InverseTransformPoint({12, 0, -2}), {0, 0, 1}));
    EXPECT_TRUE(Near(mount.transform().TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(mount.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
}

TEST_F(TransformTest, TranslateAndRotateWorkAlongOwnOrWorldAxes) {
    truck.transform().Translate({0, 0, 3});  // its own forward: world +x
    EXPECT_TRUE(Near(truck.transform().position(), {13, 0, 0}));
    truck.transform().Translate({0, 0, 3}, Space::World);
    EXPECT_TRUE(Near(truck.transform().position(), {13, 0, 3}));
    // Moving a child along world axes under a scaled parent moves it exactly that far.
    wheel.transform().Translate({0, 1, 0}, Space::World);
    EXPECT_TRUE(Near(wheel.transform().position(), {13, -1, 1}));

    mount.transform().Rotate({0, 0, 90});  // rolls about its own forward (world +x)
    EXPECT_TRUE(Near(mount.transform().up(), {0, 0, 1}));
    truck.transform().Rotate({0, 90, 0}, Space::World);
    EXPECT_TRUE(Near(truck.transform().forward(), {0, 0, -1}));
}

TEST_F(TransformTest, LookAtTurnsTheForwardAxisTowardsATarget) {
    mount.transform().LookAt({10, 0, 10});
    EXPECT_TRUE(Near(mount.transform().forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(mount.transform().up(), {0, 1, 0}));
    Quaternion before = mount.transform().rotation();
    mount.transform().LookAt(mount.transform().position());
    EXPECT_TRUE(SameRotation(mount.transform().rotation(), before));
}
