// Vector, quaternion and matrix math against hand-computed values (y up, z forward).
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math.h"

using namespace engine;

namespace engine {
// Compares vectors, rotations and matrices with results worked out by hand. Rotations are judged
// by where they send a vector or by the angle between them, not by components, because q and -q
// are the same turn. Near allows a small error per component and SameRotation a small angle, while
// exact equality is kept for results expected to come out without rounding, such as the identity
// or zero. Most tests walk a table of rows and name the failing one. The printers sit in the
// namespace of the types they print, where GoogleTest finds them by argument-dependent lookup.
void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Quaternion& q, std::ostream* os) { *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }
}  // namespace engine

namespace {

// An absolute error per component, not a relative one, so it suits the small values used here.
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    // A NaN in any component makes its comparison false and so counts as a failure.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The same rotation: q and -q both count.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    float angle = Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

const Vector3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

}  // namespace

// One row: rotation * input must come out near expected.
struct RotatedVector {
    const char* what;
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
};

TEST(Math, QuaternionsRotateVectorsAsTheEulerOrderPrescribes) {
    // Euler takes pitch about x, yaw about y and roll about z, in degrees, and applies roll, then
    // pitch, then yaw. Euler(90, 90, 0) shows the order: pitch takes forward to (0, -1, 0), which
    // lies on the yaw axis and stays there. Yaw first would have given (1, 0, 0), which pitch
    // leaves alone.
    const RotatedVector cases[] = {
        {"yaw 90 turns forward to the right", Quaternion::Euler(0, 90, 0), kForward, kRight},
        {"pitch 90 turns forward down", Quaternion::Euler(90, 0, 0), kForward, {0, -1, 0}},
        {"roll 90 turns right to up", Quaternion::Euler(0, 0, 90), kRight, kUp},
        {"yaw 180 turns forward back", Quaternion::Euler(0, 180, 0), kForward, {0, 0, -1}},
        {"pitch applies before yaw", Quaternion::Euler(90, 90, 0), kForward, {0, -1, 0}},
        {"roll applies before yaw", Quaternion::Euler(0, 90, 90), kUp, kForward},
        {"roll applies before pitch", Quaternion::Euler(90, 0, 90), kRight, {0, 0, 1}},
        {"an axis-angle turn about a diagonal cycles the axes", Quaternion::AngleAxis(120, {1, 1, 1}), kRight, kUp},
        {"lengths are kept", Quaternion::Euler(0, 90, 0), {0, 0, 5}, {5, 0, 0}},
        {"the identity changes nothing", Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.what;
}

TEST(Math, MultiplyingQuaternionsAppliesTheRightHandSideFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    // A product must act like its two factors applied one after the other, the right one first.
    EXPECT_TRUE(Near((yaw * pitch) * kForward, yaw * (pitch * kForward)));
    EXPECT_TRUE(Near((yaw * pitch) * kForward, {0, -1, 0}));
    // Yaw first turns forward to the right, which is the pitch axis, so the pitch then changes
    // nothing.
    EXPECT_TRUE(Near((pitch * yaw) * kForward, kRight));
    EXPECT_TRUE(SameRotation(yaw * yaw, Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, 60, 0), yaw));
}

TEST(Math, AnInverseUndoesItsRotation) {
    for (Quaternion q : {Quaternion::Euler(30, 45, 60), Quaternion::Euler(-80, 170, 5), Quaternion::AngleAxis(33, {2, -1, 4})}) {
        // The input has three different components, so a swapped axis or sign would show.
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
    }
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    // Angles outside the range wrap: -30 reads back as 330 and 735 as 15. The pitches 89 and 271
    // lie one degree short of straight down and straight up, where yaw and roll can still be told
    // apart.
    const struct {
        Vector3 set, read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{30, 45, 60}, {30, 45, 60}},   {{10, 200, 350}, {10, 200, 350}},
        {{-30, 0, 0}, {330, 0, 0}},   {{0, -90, 0}, {0, 270, 0}},     {{0, 0, 720 + 15}, {0, 0, 15}},
        {{89, 10, 20}, {89, 10, 20}}, {{271, 5, 0}, {271, 5, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(Quaternion::Euler(c.set).eulerAngles(), c.read, 0.02f)) << c.set.x << "," << c.set.y << "," << c.set.z;
}

TEST(Math, EulerAnglesAtStraightUpOrDownPutTheWholeTurnIntoYaw) {
    // At these pitches yaw and roll turn about the same line, so only their combination survives.
    // Looking down, roll counts against yaw: (90, 20, 10) equals a yaw of 20 - 10 = 10. Looking up
    // they add: (-90, 20, 10) equals a yaw of 30.
    for (Vector3 set : {Vector3{90, 20, 10}, Vector3{-90, 20, 10}, Vector3{90, 0, 45}}) {
        Quaternion q = Quaternion::Euler(set);
        Vector3 read = q.eulerAngles();
        EXPECT_EQ(read.z, 0.0f);
        // Compared as rotations, since the angles read back differ from those set.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(read), q, 0.05f)) << set.x << "," << set.y << "," << set.z;
    }
}

TEST(Math, AngleAxisRoundTripsAndIgnoresTheAxisLength) {
    const struct {
        float degrees;
        Vector3 axis;
    } cases[] = {{90, {0, 1, 0}}, {45, {1, 1, 0}}, {270, {3, 0, 0}}, {10, {0, 0, -2}}};
    // The axis comes back with length 1, so (0, 0, -2) returns as (0, 0, -1). The 270 degree row
    // must return as 270 about +x, not as 90 about -x, although both are the same turn.
    for (const auto& c : cases) {
        float degrees = 0;
        Vector3 axis;
        Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 0.01f);
        EXPECT_TRUE(Near(axis, c.axis.normalized()));
    }
    // An axis of zero length gives no direction to turn about, so the result is no turn.
    EXPECT_EQ(Quaternion::AngleAxis(90, {}), Quaternion::identity());
}

TEST(Math, LookRotationPointsForwardAndKeepsUpInItsPlane) {
    // Neither direction has to be of unit length or at a right angle to the other. With forward
    // (1, 0, 0) and up (1, 1, 0), the part of up along forward drops out and (0, 1, 0) is left,
    // which makes a plain yaw of 90.
    const struct {
        const char* what;
        Vector3 forward, up;
        Quaternion expected;
    } cases[] = {
        {"forward is the identity", kForward, kUp, Quaternion::identity()},
        {"right is a yaw of 90", kRight, kUp, Quaternion::Euler(0, 90, 0)},
        {"back is a yaw of 180", {0, 0, -3}, kUp, Quaternion::Euler(0, 180, 0)},
        {"down and forward is a pitch of 45", {0, -1, 1}, kUp, Quaternion::Euler(45, 0, 0)},
        {"an up to the right is a roll of -90", kForward, kRight, Quaternion::Euler(0, 0, -90)},
        {"an up leaning along forward is straightened", kRight, {1, 1, 0}, Quaternion::Euler(0, 90, 0)},
    };
    for (const auto& c : cases) EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected)) << c.what;
}

TEST(Math, LookRotationAlongItsUpOrAtNothingStillGivesARotation) {
    // Here up runs along forward and can't fix the roll, so only the direction of forward is
    // checked.
    EXPECT_TRUE(Near(Quaternion::LookRotation({0, -2, 0}) * kForward, {0, -1, 0}));
    EXPECT_TRUE(Near(Quaternion::LookRotation(kUp) * kForward, kUp));
    EXPECT_EQ(Quaternion::LookRotation({}), Quaternion::identity());
}

TEST(Math, FromToRotationTakesTheShortestTurnEvenBetweenOpposites) {
    EXPECT_TRUE(Near(Quaternion::FromToRotation(kForward, kUp) * kForward, kUp));
    // The angle from the identity is the size of the turn itself, so this catches a result that
    // reaches the target by a longer way round.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::FromToRotation(kForward, {1, 0, 1})), 45, 0.01f);
    // Opposite vectors have a zero cross product and hence no unique axis. Any perpendicular axis
    // will do, so only the landing point is checked.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(kForward, {0, 0, -1}) * kForward, {0, 0, -1}));
    EXPECT_TRUE(Near(Quaternion::FromToRotation(kRight, {-2, 0, 0}) * kRight, {-1, 0, 0}));
}

TEST(Math, SlerpTurnsAtAConstantRateAlongTheShorterArc) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Slerp clamps t to the range 0 to 1, whereas SlerpUnclamped below runs on: twice a yaw of 90
    // is 180.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // 10 and 350 degrees are 20 apart through 0, not 340 through 180.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f), a));
    Quaternion far = Quaternion::Euler(0, 150, 0);
    // At t = 0.25 the turn must be 37.5 of the 150 degrees. Blending the components and
    // normalizing would miss that on so wide an arc.
    for (float t : {0.1f, 0.25f, 0.6f, 0.9f}) EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, far, t)), 150 * t, 0.02f) << t;
    // Equal ends have an angle of zero between them, and the usual slerp formula divides by the
    // sine of that angle.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(b, b, 0.3f), b));
}

TEST(Math, RotateTowardsStopsAtTheTargetOrTheStepLimit) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 0.02f);
    // The allowed 120 degrees exceed the 90 that remain, so the result stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 120), b));
}

TEST(Math, VectorHelpersMatchHandComputedValues) {
    EXPECT_EQ(Vector3::Cross(kRight, kUp), kForward);
    EXPECT_EQ(Vector3::Cross(kUp, kForward), kRight);
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12);
    EXPECT_NEAR(Vector3::Angle(kForward, {1, 0, 1}), 45, 1e-3f);
    // A zero vector has no direction; the angle is defined as 0 instead of NaN, and normalizing it
    // two lines below keeps it zero.
    EXPECT_EQ(Vector3::Angle({}, kForward), 0);
    EXPECT_TRUE(Near(Vector3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
    EXPECT_EQ(Vector3{}.normalized(), Vector3{});
    EXPECT_TRUE(Near(Vector3::MoveTowards({}, {10, 0, 0}, 4), {4, 0, 0}));
    // The step of 4 is longer than the distance of 1, so the target itself comes back and exact
    // equality holds.
    EXPECT_EQ(Vector3::MoveTowards({}, {1, 0, 0}, 4), (Vector3{1, 0, 0}));
    EXPECT_EQ(Vector3::Lerp({}, {10, 0, 0}, 1.5f), (Vector3{10, 0, 0}));
}

TEST(Math, TrsScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 3, 4});
    // (1,0,0) scaled to (2,0,0), turned to (0,0,-2), moved by (1,2,3).
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(kRight), {1, 2, 1}));
    // (0,0,1) scaled to (0,0,4), turned to (4,0,0), moved to (5,2,3).
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(kForward), {5, 2, 3}));
    // A direction is scaled and turned but not moved, hence no (1,2,3) in the result.
    EXPECT_TRUE(Near(m.MultiplyVector(kUp), {0, 3, 0}));
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyPoint(kRight), {1, 2, 1}));
}

TEST(Math, MatrixProductsApplyTheRightHandSideFirst) {
    Matrix4x4 move = Matrix4x4::Translate({10, 0, 0}), turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Turned first, forward becomes (1,0,0) and then moves to (11,0,0). In the other order below,
    // it moves to (10,0,1) and the turn carries that to (1,0,-10).
    EXPECT_TRUE(Near((move * turn).MultiplyPoint3x4(kForward), {11, 0, 0}));
    EXPECT_TRUE(Near((turn * move).MultiplyPoint3x4(kForward), {1, 0, -10}));
    Matrix4x4 trs = Matrix4x4::TRS({4, 5, 6}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Matrix4x4 composed = Matrix4x4::Translate({4, 5, 6}) * Matrix4x4::Rotate(Quaternion::Euler(10, 20, 30)) * Matrix4x4::Scale({2, 2, 2});
    // The two are built by different arithmetic, so they match only within the tolerance.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(trs.m[i], composed.m[i], kTolerance) << i;
    EXPECT_EQ(Matrix4x4::identity() * trs, trs);
}

TEST(Math, AMatrixInverseUndoesItAndASingularOneGivesZero) {
    // The scale differs per axis, so transposing the upper 3x3 part would not pass for an inverse.
    Matrix4x4 m = Matrix4x4::TRS({4, -5, 6}, Quaternion::Euler(10, 20, 30), {2, 0.5f, 3});
    Matrix4x4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, kTolerance) << r << "," << c;
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({7, 8, 9})), {7, 8, 9}));
    // A zero scale on y flattens space and can't be undone; all 16 entries must be zero, not
    // infinite or NaN.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1}).inverse();
    for (float v : flat.m) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m.transpose().transpose(), m);
    EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
}

TEST(Math, PerspectiveMapsTheNearAndFarPlanesToTheClipRange) {
    // 90 degrees vertical, twice as wide as high, near 1 m, far 3 m.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 3);
    // 1 / tan(45) is 1, divided by the aspect of 2 gives 0.5; the y entry below keeps the 1.
    EXPECT_NEAR(p(0, 0), 0.5f, kTolerance);
    EXPECT_NEAR(p(1, 1), 1.0f, kTolerance);
    // -(3 + 1) / (3 - 1) = -2, and the entry after it is -2 * 3 * 1 / (3 - 1) = -3.
    EXPECT_NEAR(p(2, 2), -2.0f, kTolerance);
    EXPECT_NEAR(p(2, 3), -3.0f, kTolerance);
    // Puts -z into w, so points in front of the camera have a negative z, unlike the z-forward
    // objects elsewhere.
    EXPECT_NEAR(p(3, 2), -1.0f, kTolerance);
    EXPECT_NEAR(p(3, 3), 0.0f, kTolerance);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
    // z becomes -2 * -3 - 3 = 3 and w becomes 3, so the divide gives 1. The near plane gives 2 - 3
    // = -1 over a w of 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -3}), {0, 0, 1}));
    // The top edge of the view at 2 m: 45 degrees up.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 2, -2}), {0, 1, 0.5f}));
}

TEST(Math, LookAtPlacesAnObjectFacingItsTarget) {
    // The target lies 10 along +x, so the object's forward becomes world right.
    Matrix4x4 m = Matrix4x4::LookAt({1, 2, 3}, {11, 2, 3});
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyVector(kForward), kRight));
    EXPECT_TRUE(Near(m.MultiplyVector(kUp), kUp));
    // Ten units ahead in the object's own space is the target, which shows that the matrix maps
    // local to world.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({0, 0, 10}), {11, 2, 3}));
}
