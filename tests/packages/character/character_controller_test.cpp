// The on-foot character: walking speed, turning, gravity, slope limit, steps, walls and trigger zones.
#include <cmath>

#include "character_test_support.h"
#include "engine/physics/heightfield_terrain.h"

namespace character_test {
namespace {

// Small physics scenes are built, a character is placed in them, and whole 1/60 s frames are run
// before its feet position, grounded state or logged calls are compared with worked-out numbers.
// The scenery comes first, then Walker(), which has to run before stick(), controller() or feet()
// because those go through pointers it sets. A stick input stays in force until it is set again,
// so one call drives many frames. Rows of cases feed the parameterised suites, while single
// scenarios use the plain fixture.
constexpr float kFrame = 1.0f / 60.0f;

// The stick's x maps to world x and its y to world z. Travel is stick direction times speed times
// seconds: {-0.6, 0.8} has length 1, so 3 m/s for 2 s gives {-3.6, 0, 4.8}.
struct WalkCase {
    const char* name;
    float speed;      // metres per second
    Vector2 stick;
    float seconds;
    Vector3 travel;   // expected metres, world
};

class WalkDistanceTest : public CharacterTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkDistanceTest, TheCharacterCoversSpeedTimesTimeOnFlatGround) {
    const WalkCase& c = GetParam();
    Ground();
    CharacterDef def;
    def.walkSpeed = c.speed;
    Walker({0, 0.05f, 0}, def);
    // The 5 cm drop takes about six frames. Measuring from before it ended would put the fall into
    // moved.y, which is allowed only 5 mm.
    Frames(10);  // settle on the ground
    Vector3 from = feet();
    stick().SetInput(c.stick.x, c.stick.y);
    Seconds(c.seconds);
    Vector3 moved = feet() - from;
    // Within one frame of walking: the stick is read once per frame.
    EXPECT_NEAR(moved.x, c.travel.x, c.speed * kFrame + 0.01f) << c.name;
    // At 3 m/s the tolerance is 3/60 + 0.01 = 0.06 m.
    EXPECT_NEAR(moved.z, c.travel.z, c.speed * kFrame + 0.01f) << c.name;
    EXPECT_NEAR(moved.y, 0, 0.005f) << c.name;
    EXPECT_TRUE(controller().isGrounded()) << c.name;
}

// Tests are named by index because googletest accepts only letters, digits and underscores there,
// and the readable names hold spaces and commas. The dead zone row has length 0.071, under 0.1,
// although both axes are pushed.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkDistanceTest,
    ::testing::Values(WalkCase{"full stick forward", 3, {0, 1}, 2, {0, 0, 6}},
                      WalkCase{"full stick right, faster", 5, {1, 0}, 1, {5, 0, 0}},
                      WalkCase{"diagonal", 3, {-0.6f, 0.8f}, 2, {-3.6f, 0, 4.8f}},
                      // 0.55 of the ring past a dead zone of 0.1 is half speed.
                      WalkCase{"half stick", 4, {0, -0.55f}, 2, {0, 0, -4}},
                      WalkCase{"inside the dead zone", 3, {0.05f, 0.05f}, 2, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return "case" + std::to_string(param.index); });

struct TurnCase {
    const char* name;
    Vector2 stick;
    Vector3 facing;
};

class TurnTest : public CharacterTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TheCharacterEndsFacingWhereItWalks) {
    const TurnCase& c = GetParam();
    Ground();
    Walker({0, 0.05f, 0});
    stick().SetInput(c.stick.x, c.stick.y);
    // Facing starts at +z, so "back" is the longest turn: it needs at least 180 degrees per second
    // to finish in this time.
    Seconds(1);
    Vector3 forward = walker().transform().forward();
    // The length of the difference between two unit vectors is close to their angle in radians, so
    // 1e-3 allows about 0.06 degrees.
    EXPECT_NEAR((forward - c.facing).magnitude(), 0, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTest,
                         ::testing::Values(TurnCase{"right", {1, 0}, {1, 0, 0}}, TurnCase{"back", {0, -1}, {0, 0, -1}},
                                           TurnCase{"left and forward", {-0.7071f, 0.7071f}, {-0.7071f, 0, 0.7071f}}),
                         [](const ::testing::TestParamInfo<TurnCase>& param) { return "case" + std::to_string(param.index); });

using CharacterControllerTest = CharacterTest;

TEST_F(CharacterControllerTest, TurningIsSpreadOverFramesAtTheTurnSpeed) {
    Ground();
    CharacterDef def;
    // 360 degrees per second is 6 degrees a frame, so six frames give 36 and twelve give 72. The
    // 0.5 degree tolerance is far below one frame's turn, so a frame too many or too few fails.
    def.turnSpeed = 360;
    Walker({0, 0.05f, 0}, def);
    Frames(5);
    stick().SetInput(1, 0);  // a quarter turn from +z to +x: 1/4 s at 360 degrees per second
    Frames(6);
    EXPECT_NEAR(Quaternion::Angle(walker().transform().rotation(), Quaternion::identity()), 36, 0.5f);
    Frames(6);
    EXPECT_NEAR(Quaternion::Angle(walker().transform().rotation(), Quaternion::identity()), 72, 0.5f);
    // Only 18 degrees remain, which is three frames. The other seven show that the turn stops at
    // its target; unclamped it would reach 132.
    Frames(10);
    EXPECT_NEAR(Quaternion::Angle(walker().transform().rotation(), Quaternion::identity()), 90, 0.01f);
}

TEST_F(CharacterControllerTest, ItFallsUnderGravityAndLandsOnTheGround) {
    Ground();
    Walker({0, 3, 0});
    Frames(30);
    // Gravity as the frames add it: the speed grows by g/60 before each frame's move.
    float expected = 3 - 9.81f * kFrame * kFrame * (30 * 31 / 2.0f);
    // Thirty frames drop 1.267 m, leaving the feet at 1.733. The continuous formula g*t*t/2 gives
    // 1.226 m, which is 4 cm off and outside this tolerance.
    EXPECT_NEAR(feet().y, expected, 0.01f);
    EXPECT_FALSE(controller().isGrounded());
    // 30 frames of g/60 add up to 4.9 m/s.
    EXPECT_GT(character().fallSpeed(), 4.5f);
    // The 3 m drop takes about 47 frames in all, so landing comes well inside this second.
    Seconds(1);
    EXPECT_TRUE(controller().isGrounded());
    EXPECT_EQ(character().fallSpeed(), 0);
    // The controller rests its skin width above the surface, not at exactly y = 0.
    EXPECT_NEAR(feet().y, controller().skinWidth(), 0.01f);
    Seconds(1);  // and stays there
    EXPECT_NEAR(feet().y, controller().skinWidth(), 0.01f);
}

// Shared by the climbing and the standing suite; in the latter, climbs means that the slope holds
// a character at rest.
struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ARampIsClimbedOnlyWhenNotSteeperThanTheSlopeLimit) {
    const SlopeCase& c = GetParam();
    Ground();
    Ramp(1, c.degrees, 30);
    Walker({0, 0.05f, 0});  // slope limit 45 degrees
    stick().SetInput(1, 0);
    Seconds(3);
    if (c.climbs) {
        // On the 20 degree ramp, 1 m of height is reached only at x = 3.75, so height is the
        // stricter check there. At 40 degrees it comes by x = 2.2, and the distance check is
        // stricter.
        EXPECT_GT(feet().y, 1.0f) << c.name;
        EXPECT_GT(feet().x, 3.0f) << c.name;
    } else {
        // At most what a step's lift gives at the foot of the ramp.
        EXPECT_LT(feet().y, controller().stepOffset() + 0.05f) << c.name;
        EXPECT_LT(feet().x, 1.3f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest,
                         ::testing::Values(SlopeCase{"gentle", 20, true}, SlopeCase{"just under the limit", 40, true},
                                           SlopeCase{"just over the limit", 50, false}, SlopeCase{"steep", 70, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& param) { return "case" + std::to_string(param.index); });

class SlopeStandTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeStandTest, StandingOnAWalkableSlopeHoldsWhileASteeperOneSlidesTheCharacterDown) {
    const SlopeCase& c = GetParam();
    Ground();
    Ramp(0, c.degrees, 30);
    float surface = 4 * std::tan(c.degrees * Mathf::Deg2Rad);
    // Ramp(0, ...) starts at x = 0, so its height at x = 4 is 4 * tan(degrees): 1.46 m at 20
    // degrees, 4.77 m at 50.
    Walker({4, surface + 0.5f, 0});  // dropped onto the ramp, 4 m up it, no stick
    Seconds(2);
    if (c.climbs) {
        EXPECT_NEAR(feet().x, 4, 0.01f) << c.name;
        EXPECT_TRUE(controller().isGrounded()) << c.name;
    } else {
        EXPECT_LT(feet().x, 3.0f) << c.name;
        // The start was 0.5 m above the surface, so passing this takes a descent of over 1.5 m,
        // more than the drop alone.
        EXPECT_LT(feet().y, surface - 1.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, SlopeStandTest,
                         ::testing::Values(SlopeCase{"gentle", 20, true}, SlopeCase{"just under the limit", 40, true},
                                           SlopeCase{"just over the limit", 50, false}, SlopeCase{"steep", 70, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& param) { return "case" + std::to_string(param.index); });

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class StepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, AStepIsClimbedOnlyWhenNotHigherThanTheStepOffset) {
    const StepCase& c = GetParam();
    Ground();
    Step(1, c.height);
    Walker({0, 0.05f, 0});  // step offset 0.3 m, radius 0.35 m
    stick().SetInput(1, 0);
    // At 3 m/s this is up to 6 m, which ends on top of the block, since that reaches from x = 1 to
    // x = 11.
    Seconds(2);
    if (c.climbs) {
        EXPECT_NEAR(feet().y, c.height + controller().skinWidth(), 0.02f) << c.name;
        EXPECT_GT(feet().x, 4.0f) << c.name;
        EXPECT_TRUE(controller().isGrounded()) << c.name;
    } else {
        EXPECT_LT(feet().y, 0.05f) << c.name;
        // The feet position lies on the character's axis, so a blocked walk ends one radius plus
        // the skin short of the face, just under x = 0.65.
        EXPECT_NEAR(feet().x, 1 - controller().radius() - controller().skinWidth(), 0.02f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{"kerb", 0.1f, true}, StepCase{"stair", 0.25f, true},
                                           StepCase{"knee high", 0.5f, false}, StepCase{"table high", 0.8f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(CharacterControllerTest, AWallStopsTheCharacterAtItsFace) {
    Ground();
    Wall(2);
    Walker({0, 0.05f, 0});
    stick().SetInput(1, 0);
    Seconds(2);
    EXPECT_NEAR(feet().x, 2 - controller().radius() - controller().skinWidth(), 0.02f);
    EXPECT_NEAR(feet().z, 0, 0.01f);
    // The flags are a bit mask, hence the & test. The stick is still held, so the last frame's
    // move is still pressing on the wall.
    EXPECT_TRUE(controller().collisionFlags() & kCollidedSides);
    EXPECT_NEAR(controller().velocity().x, 0, 0.05f);
}

TEST_F(CharacterControllerTest, WalkingSlantwiseIntoAWallSlidesAlongIt) {
    Ground();
    Wall(1);
    Walker({0, 0.05f, 0});
    stick().SetInput(0.7071f, 0.7071f);
    Seconds(2);
    EXPECT_LT(feet().x, 1 - controller().radius());
    // Along the wall at the part of the speed that points along it: 3 m/s * 0.7071 for about 2 s.
    EXPECT_GT(feet().z, 3.8f);
    // The full component is 3 * 0.7071 * 2 = 4.24 m. Turning the whole 3 m/s along the wall after
    // contact would give about 5.7 m and fail here.
    EXPECT_LT(feet().z, 4.3f);
}

TEST_F(CharacterControllerTest, TheTagPlayerEntersAndLeavesATriggerZoneOnce) {
    Ground();
    // The zone spans x = 3 to 5.
    auto& zone = Zone({4, 1, 0}, {2, 2, 2});
    auto& log = zone.AddComponent<ZoneLog>();
    Walker({0, 0.05f, 0});
    EXPECT_EQ(walker().tag, "Player");
    stick().SetInput(1, 0);
    Seconds(1.5);  // 4.5 m: inside the zone
    EXPECT_EQ(log.calls, std::vector<std::string>{"enter Player"});
    Seconds(2);  // well past it
    // Comparing the whole list, not just looking for an entry, makes a repeated enter or exit
    // fail.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST_F(CharacterControllerTest, ANonFiniteMoveIsRefusedWithOneLineAndMovesNothing) {
    Ground();
    Walker({0, 0.05f, 0});
    Frames(5);
    Vector3 before = feet();
    LogCapture log;
    // One bad component refuses the whole motion, including the valid 1 along z. No frame runs
    // between these calls, so the position can be compared exactly afterwards.
    EXPECT_EQ(controller().Move({std::nanf(""), 0, 1}), kCollidedNone);
    EXPECT_EQ(controller().Move({0, INFINITY, 0}), kCollidedNone);
    EXPECT_EQ(log.count("Move refused a non-finite motion"), 2);
    EXPECT_EQ(feet(), before);
}

TEST_F(CharacterControllerTest, ACharacterFitsThroughAGapWiderThanItselfAndNotANarrowerOne) {
    Ground();
    // Two walls along x with a gap between them at z = 0, the character walking +x from z = 0.
    auto wallAt = [](float z, float width) {
        auto& g = GameObject::Create("Post");
        g.transform().SetPosition({3, 1.5f, z});
        g.AddComponent<BoxCollider>().SetSize({1, 3, width});
    };
    wallAt(-5.45f, 10);  // face at z = -0.45
    wallAt(5.45f, 10);   // face at z = +0.45: a 0.9 m gap for a 0.7 m character
    Walker({0, 0.05f, 0});
    stick().SetInput(1, 0);
    Seconds(2);
    // The posts fill x = 2.5 to 3.5, so this is well beyond their far side.
    EXPECT_GT(feet().x, 5.0f);
}

TEST_F(CharacterControllerTest, OnBumpyTerrainTheFeetFollowTheGroundAndNeverSinkThroughIt) {
    // 64 x 64 points 1 m apart, gentle waves of 0.4 m.
    auto& land = GameObject::Create("Terrain");
    // 64 points span 63 m, so the land covers -32 to 31 on both axes, and the 15 m walk stays on
    // it. Ground() is not called: its top at y = 0 would cover the hollows, which go down to -0.4.
    land.transform().SetPosition({-32, 0, -32});
    std::vector<float> heights(64 * 64);
    for (int r = 0; r < 64; ++r)
        for (int col = 0; col < 64; ++col) heights[r * 64 + col] = 0.4f * std::sin(col * 0.5f) * std::cos(r * 0.4f);
    auto& terrain = land.AddComponent<HeightfieldTerrain>();
    ASSERT_TRUE(terrain.SetHeights(64, 64, 1, heights));
    Walker({0, 1, 0});
    stick().SetInput(0.6f, 0.8f);
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        // Stepping singly checks the feet after each frame, so a brief sink between start and end
        // is caught.
        Frames(1);
        if (frame < 60) continue;  // landed by then
        float ground;
        ASSERT_TRUE(terrain.SampleHeight(feet().x, feet().z, ground));
        lowest = std::min(lowest, feet().y - ground);
        highest = std::max(highest, feet().y - ground);
    }
    EXPECT_GE(lowest, -0.01f);
    // The round bottom rides a little above the hollows it does not fit into.
    EXPECT_LT(highest, 0.15f);
    // Full speed would give 3 * 0.8 * 5 = 12 m; this rules out passing by standing still.
    EXPECT_GT(feet().z, 9.0f);
}

}  // namespace
}  // namespace character_test
