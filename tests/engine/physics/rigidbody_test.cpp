// Rigidbody: drag, gravity, kinematic motion, interpolation, sleeping, teleports and refused values.
#include <cmath>

#include "physics_test_support.h"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsTest;

struct DragCase {
    float drag;
    float seconds;
};

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// Runs the damped body and compares it with the exact solution, speed times exp(-drag * time).
TEST_P(DragTest, DragSlowsABodyAsLinearDampingDoes) {
    const DragCase c = GetParam();
    auto& ball = Ball({0, 10, 0}, 0.5f, "Player", /*gravity=*/false);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetDrag(c.drag);
    body.SetAngularDrag(c.drag);
    body.SetVelocity({10, 0, 0});
    body.SetAngularVelocity({0, 4, 0});
    // Rounds to whole frames, so 0.5 s is 30 frames of 1/60 s.
    Frames(int(std::lround(c.seconds * 60)));

    const float decay = std::exp(-c.drag * c.seconds);
    // The small fixed part of the tolerance matters at high drag: with drag 7 for one second the
    // speed is only about 0.009, and a thousandth of that would be too strict.
    EXPECT_NEAR(body.velocity().magnitude(), 10 * decay, 10 * decay * 1e-3f + 1e-4f);
    EXPECT_NEAR(body.angularVelocity().magnitude(), 4 * decay, 4 * decay * 1e-3f + 1e-4f);
    // Each step first damps the speed, then moves the body with it.
    const int steps = int(std::lround(c.seconds * 60));
    // q is the damping of one step. After k steps the speed is 10 * q^k, and that step moves the
    // ball by this speed / 60. Without drag q is 1, so 60 steps add up to 10 m.
    const double q = std::exp(-double(c.drag) / 60);
    double travelled = 0;
    for (int k = 1; k <= steps; ++k) travelled += 10 * std::pow(q, k) / 60;
    EXPECT_NEAR(ball.transform().position().x, travelled, travelled * 1e-3 + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
                         ::testing::Values(DragCase{0, 1}, DragCase{0.5f, 2}, DragCase{1.5f, 1}, DragCase{5, 0.5f}, DragCase{7, 1}));

TEST_F(RigidbodyTest, GravityPullsOnlyBodiesThatUseIt) {
    auto& falling = Ball({0, 10, 0});
    auto& floating = Ball({5, 10, 0}, 0.5f, "Player", /*gravity=*/false);
    Frames(60);
    // Free fall for one second: 4.9 m, give or take the integration step.
    EXPECT_NEAR(falling.transform().position().y, 10 - 4.905f, 0.1f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 10);

    // Gravity can be switched on while the body is already in the simulation. Half a second of
    // fall is about 1.2 m, which takes it from 10 to below 9.
    floating.GetComponent<Rigidbody>()->SetUseGravity(true);
    Frames(30);
    EXPECT_LT(floating.transform().position().y, 9);
}

TEST_F(RigidbodyTest, AKinematicBodyIgnoresForcesGravityAndVelocity) {
    auto& crate = Crate({0, 5, 0}, {1, 1, 1}, 10, /*kinematic=*/true);
    auto& body = *crate.GetComponent<Rigidbody>();
    // The pushes are repeated before every frame, so each step has fresh ones to ignore.
    for (int i = 0; i < 30; ++i) {
        body.AddForce({1000, 0, 0});
        body.AddImpulse({0, 1000, 0});
        body.AddTorque({0, 500, 0});
        body.SetVelocity({3, 3, 3});
        Frames(1);
    }
    EXPECT_EQ(crate.transform().position(), (Vector3{0, 5, 0}));
    EXPECT_EQ(crate.transform().rotation(), Quaternion::identity());
}

// Moves its kinematic body along +x at a fixed speed, one MovePosition per fixed step.
struct Pusher : Component {
    float speed = 2;  // metres per second
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        // The target is worked out from the body's own position, so each step adds 2 / 60, about
        // 0.033 m; y and z are passed on unchanged.
        Vector3 p = body->position();
        body->MovePosition({p.x + speed * Time::fixedDeltaTime, p.y, p.z});
    }
};

// The pusher has mass 1 and the crate 50, so an ordinary body would be slowed by the contact. A
// kinematic one has to arrive on schedule all the same.
TEST_F(RigidbodyTest, AKinematicBodyPushesADynamicOneOutOfItsWayAndIsNeverPushedBack) {
    Ground();
    auto& pusher = Crate({-3, 1, 0}, {1, 2, 2}, 1, /*kinematic=*/true);
    pusher.AddComponent<Pusher>();
    auto& crate = Crate({0, 0.5f, 0}, {1, 1, 1}, 50);
    Frames(150);  // 2.5 s at 2 m/s: the pusher ends near x = 2

    const float pusherX = pusher.transform().position().x;
    // The start at -3 plus 2.5 s at 2 m/s gives 2.
    EXPECT_NEAR(pusherX, -3 + 2 * 2.5f, 0.05f);
    EXPECT_NEAR(pusher.transform().position().y, 1, 1e-4f);
    // The crate was shoved ahead of the pusher's front face.
    EXPECT_GT(crate.transform().position().x, pusherX + 0.9f);
}

struct InterpolationCase {
    RigidbodyInterpolation mode;
    std::vector<float> xs;  // the transform's x after each frame (two frames per step)
};

class InterpolationTest : public PhysicsTest, public ::testing::WithParamInterface<InterpolationCase> {
protected:
    // Frames of 1/120 s are half a physics step, so every second frame falls between two steps,
    // where the modes differ.
    InterpolationTest() : PhysicsTest(1.0 / 120.0) {}
};

TEST_P(InterpolationTest, TheTransformBetweenStepsFollowsTheInterpolationMode) {
    const InterpolationCase& c = GetParam();
    auto& ball = Ball({0, 0, 0}, 0.5f, "Player", /*gravity=*/false);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetInterpolation(c.mode);
    body.SetAngularDrag(0);
    body.SetVelocity({6, 0, 0});  // 0.1 m per 1/60 s step
    std::vector<float> xs;
    // The length of the expected list decides how many frames run.
    for (size_t i = 0; i < c.xs.size(); ++i) {
        Frames(1);
        xs.push_back(ball.transform().position().x);
    }
    ASSERT_EQ(xs.size(), c.xs.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-4f) << "frame " << i + 1;
}

// Steps end at 0.1, 0.2 and 0.3 on frames 2, 4 and 6. The interpolated transform still shows the
// earlier pose, 0, on frame 2, is halfway to 0.1 on frame 3, at 0.05, and reaches 0.1 on frame 4.
INSTANTIATE_TEST_SUITE_P(Modes, InterpolationTest,
                         ::testing::Values(
                             // Steps run on even frames; without interpolation the transform jumps and holds.
                             InterpolationCase{RigidbodyInterpolation::None, {0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f}},
                             // Interpolated, it moves every frame, one step behind the simulation.
                             InterpolationCase{RigidbodyInterpolation::Interpolate, {0, 0, 0.05f, 0.1f, 0.15f, 0.2f}}));

TEST_F(RigidbodyTest, ABodyAtRestFallsAsleepAndAForceOrATouchWakesIt) {
    Ground();
    auto& resting = Crate({0, 0.5f, 0}, {1, 1, 1});
    auto& other = Crate({3, 0.5f, 0}, {1, 1, 1});
    // Four seconds, long enough for both crates to settle and fall asleep.
    Frames(240);
    auto& body = *resting.GetComponent<Rigidbody>();
    // Assertions, because the waking checks below mean nothing for a body that was never asleep.
    ASSERT_TRUE(body.IsSleeping());
    ASSERT_TRUE(other.GetComponent<Rigidbody>()->IsSleeping());

    // No frame runs before the next check, so the force itself must wake the body, not the
    // following step.
    body.AddForce({0, 0, 50});
    EXPECT_FALSE(body.IsSleeping());

    // A ball rolled into the sleeping crate wakes it.
    auto& ball = Ball({3, 0.5f, -3});
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 8});
    // The ball's front is 2 m from the crate's face, about 15 frames at 8 m/s, so 40 frames leave
    // time for the touch.
    Frames(40);
    EXPECT_FALSE(other.GetComponent<Rigidbody>()->IsSleeping());
}

// Ten frames carry the ball to z = 0.5 before the transform is set. Afterwards z must be 3 / 60 =
// 0.05, one step from the new place: the old position is gone but the velocity still acts.
TEST_F(RigidbodyTest, SettingTheTransformOfABodyTeleportsItAndKeepsItsVelocity) {
    auto& ball = Ball({0, 0, 0}, 0.5f, "Player", /*gravity=*/false);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetVelocity({0, 0, 3});
    Frames(10);
    ball.transform().SetPosition({20, 5, 0});
    Frames(1);
    EXPECT_NEAR(body.position().x, 20, 1e-4f);
    EXPECT_NEAR(body.position().z, 3.0f / 60, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 3, 1e-4f);
}

TEST_F(RigidbodyTest, TurningKinematicOffLeavesTheBodyAtRestWhereItIs) {
    auto& crate = Crate({0, 5, 0}, {1, 1, 1}, 10, /*kinematic=*/true);
    crate.AddComponent<Pusher>();
    Frames(30);
    // The pusher must stop first, or it would go on calling MovePosition on the body that is meant
    // to rest.
    crate.GetComponent<Pusher>()->SetEnabled(false);
    auto& body = *crate.GetComponent<Rigidbody>();
    body.SetKinematic(false);
    // With gravity off, any motion left could come only from speed kept from the kinematic phase;
    // at 2 m/s that would be 1 m in the 30 frames below.
    body.SetUseGravity(false);
    const Vector3 at = crate.transform().position();
    Frames(30);
    EXPECT_NEAR(crate.transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(body.velocity().magnitude(), 0, 1e-4f);
}

TEST_F(RigidbodyTest, ALongFrameRunsAtMostEightStepsAndPhysicsFallsBehindInsteadOfSpiralling) {
    auto& ball = Ball({0, 0, 0}, 0.5f, "Player", /*gravity=*/false);
    ball.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    // Gives the count and the position a starting value after one normal frame, so the checks
    // below use differences.
    Frames(1);
    auto& world = PhysicsWorld::Current();
    const int64_t before = world.stats().steps;
    const float x = ball.transform().position().x;
    eng.virtualClock()->Advance(2.0);  // a two-second stall
    Frames(1);
    // Two seconds would need 120 steps. Only 8 run, and the ball moves 8 * 6 / 60 = 0.8 m; most of
    // the lost time is not made up later.
    EXPECT_EQ(world.stats().steps - before, 8);
    EXPECT_NEAR(ball.transform().position().x - x, 6 * 8 / 60.0f, 1e-3f);
    Frames(2);
    // The next frame catches up the one step of time kept, then it is one step a frame again.
    EXPECT_EQ(world.stats().steps - before, 8 + 2 + 1);
}

// The object is hidden before its first frame, so the body has never been simulated when it is
// shown. After that, half a second of fall takes it about 1.2 m down.
TEST_F(RigidbodyTest, ABodyOnAnInactiveObjectIsOutOfTheSimulationUntilShown) {
    auto& ball = Ball({0, 10, 0});
    ball.SetActive(false);
    Frames(30);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 10);
    ball.SetActive(true);
    Frames(30);
    EXPECT_LT(ball.transform().position().y, 9);
}

// --- Values that must never reach the simulation

struct RefusedCase {
    const char* name;
    // Called with a crate that has a BoxCollider and a Rigidbody, so a case may use either without
    // checking.
    std::function<void(GameObject&)> act;
    const char* logged;
};

class RefusedValueTest : public PhysicsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValueTest, ANonFiniteValueIsRefusedWithOneLineAndTheBodyStaysSound) {
    const RefusedCase& c = GetParam();
    Ground();
    auto& crate = Crate({0, 0.5f, 0}, {1, 1, 1}, 5);
    auto& body = *crate.GetComponent<Rigidbody>();
    body.SetVelocity({1, 0, 0});
    Frames(2);
    // Kept from before the bad call: a refusal must leave the old values, not put a default in
    // their place.
    const float mass = body.mass(), drag = body.drag();
    {
        // The capture stays open over the 30 frames, so a bad value that got in and was reported
        // again at each step would break the count of one. It also catches a refusal logged during
        // a frame and not in the call.
        LogCapture log;
        c.act(crate);
        Frames(30);
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << c.name;
        EXPECT_EQ(log.count(c.logged), 1) << c.name;
    }
    const Vector3 p = crate.transform().position();
    // Checked on its own because one NaN inside the simulation would spread into the pose and the
    // velocities.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
    EXPECT_TRUE(std::isfinite(body.velocity().magnitude())) << c.name;
    EXPECT_TRUE(std::isfinite(body.angularVelocity().magnitude())) << c.name;
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << c.name;  // still resting on the ground
    EXPECT_EQ(body.mass(), mass) << c.name;
    EXPECT_EQ(body.drag(), drag) << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Rigidbody& bodyOf(GameObject& g) { return *g.GetComponent<Rigidbody>(); }

// Zero mass and the all-zero rotation are finite, yet have to be refused as well: such a
// quaternion has no length and describes no rotation. The impulse case expects the line to name
// AddForce.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(
        RefusedCase{"velocity", [](GameObject& g) { bodyOf(g).SetVelocity({kNaN, 0, 0}); }, "SetVelocity refused"},
        RefusedCase{"angular velocity", [](GameObject& g) { bodyOf(g).SetAngularVelocity({0, kInf, 0}); }, "SetAngularVelocity refused"},
        RefusedCase{"force", [](GameObject& g) { bodyOf(g).AddForce({0, kNaN, 0}); }, "AddForce refused"},
        RefusedCase{"impulse", [](GameObject& g) { bodyOf(g).AddImpulse({-kInf, 0, 0}); }, "AddForce refused"},
        RefusedCase{"torque", [](GameObject& g) { bodyOf(g).AddTorque({0, 0, kNaN}); }, "AddTorque refused"},
        RefusedCase{"force point", [](GameObject& g) { bodyOf(g).AddForceAtPosition({1, 0, 0}, {kNaN, 0, 0}); }, "AddForceAtPosition refused"},
        RefusedCase{"mass", [](GameObject& g) { bodyOf(g).SetMass(kNaN); }, "SetMass refused"},
        RefusedCase{"zero mass", [](GameObject& g) { bodyOf(g).SetMass(0); }, "SetMass refused"},
        RefusedCase{"drag", [](GameObject& g) { bodyOf(g).SetDrag(kInf); }, "SetDrag refused"},
        RefusedCase{"move", [](GameObject& g) { bodyOf(g).MovePosition({0, kNaN, 0}); }, "MovePosition refused"},
        RefusedCase{"zero rotation", [](GameObject& g) { bodyOf(g).MoveRotation({0, 0, 0, 0}); }, "MoveRotation refused"},
        RefusedCase{"transform", [](GameObject& g) { g.transform().SetPosition({kNaN, 1, 0}); }, "non-finite pose"},
        RefusedCase{"box size", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize({1, kInf, 1}); }, "SetSize refused"},
        RefusedCase{"collider centre", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetCenter({kNaN, 0, 0}); }, "SetCenter refused"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
        // GoogleTest allows only letters, digits and underscores here, so "zero mass" becomes
        // zero_mass. The names must also stay different from each other after this change.
        std::string name = param.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
}  // namespace physics_test
