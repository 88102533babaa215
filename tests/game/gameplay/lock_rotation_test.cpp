// The rotation lock: a child keeps its creation-time world rotation under a turning parent.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "game/gameplay/lock_rotation.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class LockRotationTest : public testsupport::EngineTest {
protected:
    // Quaternions q and −q are the same rotation.
    static float Alignment(const Quaternion& a, const Quaternion& b) {
        return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    }
    // A truck that spins about y, its marker above it rotated 30° about x.
    GameObject& truck = GameObject::Create("Truck");
    GameObject& marker = [this]() -> GameObject& {
        GameObject& m = GameObject::Create("BoardingMarker", &truck.transform());
        m.transform().SetLocalPosition(Vector3(0, 3, 0));
        m.transform().SetLocalEulerAngles(Vector3(30, 0, 0));
        return m;
    }();
};

TEST_F(LockRotationTest, TheWorldRotationStaysWhileTheParentTurnsAndMoves) {
    const Quaternion created = marker.transform().rotation();
    marker.AddComponent<LockRotation>();
    engine::Tweens::RotateLocalEulerTo(truck.transform(), Vector3(0, 360, 0), 4.0f);
    for (int second = 1; second <= 3; ++second) {
        truck.transform().Translate(Vector3(0, 0, 5));
        eng.RunFor(1.0);
        EXPECT_GT(Alignment(marker.transform().rotation(), created), 0.9999f) << "after " << second << " s";
        // It still rides with the truck.
        EXPECT_NEAR(marker.transform().position().y, 3.0f, 1e-4f);
    }
    EXPECT_LT(Alignment(truck.transform().rotation(), Quaternion::identity()), 0.99f);  // the truck did turn
}

}  // namespace
